#include "game/profile/girisYapManager.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void girişYapManager::start() { gameController2 = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void girişYapManager::update() {
    const int t = gameController2->title;
    if (t >= 1 && t <= static_cast<int>(gos.size())) gos[t - 1]->setActive(true);  // never hides
}
