#include "game/online/kayitButton.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void kayıtButton::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void kayıtButton::press() { gameController->RegisterPlayerButton(); }
