#include "game/ads/videoReklamOdulu.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void videoReklamÖdülü::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void videoReklamÖdülü::Click() {
    gameController->denem = true;
    gameController->ReklamiGoster2();
}
