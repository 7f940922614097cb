#include "game/online/otmGirisManager.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void otmGirişManager::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void otmGirişManager::update() {
    if (tik) tik->setActive(gameController->otmGir);
}

void otmGirişManager::click() { gameController->otmGiriş(); }
