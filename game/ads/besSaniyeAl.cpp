#include "game/ads/besSaniyeAl.hpp"

#include "engine/Runtime.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

void beşSaniyeAl::start() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController2 = findWithTag("Core")->getComponent<Soal>();
}
