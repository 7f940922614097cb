#include "game/online/OyundanCik2.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void OyundanÇık2::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void OyundanÇık2::çık() { runtime().quit(); }
