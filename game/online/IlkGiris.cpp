#include "game/online/IlkGiris.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void İlkGiriş::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void İlkGiriş::press() { gameController->AuthorizePlayerButton(); }
