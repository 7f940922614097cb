#include "game/profile/profilManager.hpp"

#include <string>

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void profilManager::awake() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    başlangıç();
}

void profilManager::başlangıç() {
    const RegisterPlayer& oyuncu = *gameController;
    for (auto& yıldız : yıldızlar) yıldız->setActive(false);
    const int sıra = oyuncu.playerYıldız;
    if (sıra >= 1 && sıra <= static_cast<int>(yıldızlar.size())) yıldızlar[sıra - 1]->setActive(true);
    username->text = oyuncu.userNameKayıt;
    bp->text = std::to_string(oyuncu.bp);
    lp->text = std::to_string(oyuncu.levelPuanı);
    dp->text = std::to_string(oyuncu.düelloPuanı);
    beşp->text = std::to_string(oyuncu.beşSoruPuan);
    üçp->text = std::to_string(oyuncu.üçyüzSnPuan);
}
