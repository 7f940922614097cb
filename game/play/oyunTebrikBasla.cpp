#include "game/play/oyunTebrikBasla.hpp"

#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

void oyunTebrikBaşla::start() {
    if (auto o = findWithTag("Core")) gameController = o->getComponent<Soal>();
    if (auto o = findWithTag("GameController")) gameController2 = o->getComponent<RegisterPlayer>();
}

void oyunTebrikBaşla::click2() {
    if (tebrik) tebrik->play("TebrikAnim1");
    if (bonus) bonus->play("BonusAnimX1");
}
