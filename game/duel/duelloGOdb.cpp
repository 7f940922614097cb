#include "game/duel/duelloGOdb.hpp"

#include "game/duel/duelloManager.hpp"
#include "game/profile/RegisterPlayer.hpp"

void düelloGOdb::start() {
    gameController = findWithTag("DüelloManager")->getComponent<düelloManager>();
    gameController2 = findWithTag("GameController")->getComponent<RegisterPlayer>();
}

void düelloGOdb::click() {
    if (!gameController || !gameController2) return;
    if (rakipAd == gameController2->userNameKayıt) return;
    gameController->opponent = rakipAd;
    gameController->opponentID = rakipUzunAd;
    gameController->rakipPuan = rakipPuan;
    if (düelloPAnel) düelloPAnel->setActive(true);
}
