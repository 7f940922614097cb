#include "game/profile/profilManager.hpp"

#include <string>

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void profilManager::awake() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    başlangıç();
}

void profilManager::başlangıç() {
    const RegisterPlayer& player = *gameController;
    for (auto& star : yıldızlar) star->setActive(false);
    const int rank = player.playerYıldız;
    if (rank >= 1 && rank <= static_cast<int>(yıldızlar.size())) yıldızlar[rank - 1]->setActive(true);
    username->text = player.userNameKayıt;
    bp->text = std::to_string(player.bp);
    lp->text = std::to_string(player.levelPuanı);
    dp->text = std::to_string(player.düelloPuanı);
    beşp->text = std::to_string(player.beşSoruPuan);
    üçp->text = std::to_string(player.üçyüzSnPuan);
}
