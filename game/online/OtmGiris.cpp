#include "game/online/OtmGiris.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void OtmGiriş::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void OtmGiriş::otmGiriş() {
    gameController->otmGir = !gameController->otmGir;
    gameController->SaveOtm();
}
