#include "game/play/sonTebrikManager.hpp"

#include <string>

#include "game/profile/RegisterPlayer.hpp"

void sonTebrikManager::start() {
    if (auto o = findWithTag("GameController")) gameController2 = o->getComponent<RegisterPlayer>();
}

void sonTebrikManager::update() {
    if (t1 && gameController2) t1->text = std::to_string(gameController2->puan);
}
