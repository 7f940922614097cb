#include "game/profile/OyunManager.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void OyunManager::start() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController->SeviyeKontrol();
}

void OyunManager::update() { sevText->text = gameController->seviyeText; }
