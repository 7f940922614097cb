#include "game/online/oyunaGir.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void oyunaGir::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void oyunaGir::press() { gameController->GirişButton(); }
