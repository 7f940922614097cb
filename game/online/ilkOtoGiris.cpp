#include "game/online/ilkOtoGiris.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void ilkOtoGiriş::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void ilkOtoGiriş::update() {
    const bool on = gameController->otmGir;
    if (t1) t1->setActive(!on);
    if (t2) t2->setActive(on);
    if (b1) b1->interactable = on;
}

void ilkOtoGiriş::Click() {
    gameController->otmGir = false;
    gameController->SaveOtm();
}
