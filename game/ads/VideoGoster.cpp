#include "game/ads/VideoGoster.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void VideoGöster::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void VideoGöster::Click2x() {
    gameController->denem = true;
    gameController->ReklamiGoster2();
}

void VideoGöster::Click2Şans() {
    gameController->denem = false;
    gameController->ReklamiGoster2();
}
