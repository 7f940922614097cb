/*
 * Copies this button's level settings into the shared levelManager and starts the level there,
 * provided the player's hak is above zero.
 */
#include "game/play/LevelData.hpp"

#include "engine/Runtime.hpp"
#include "game/play/levelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"

void LevelData::start() {
    gameController = findWithTag("LevelManager")->getComponent<levelManager>();
    gameController2 = findWithTag("GameController")->getComponent<RegisterPlayer>();
}

void LevelData::click() {
    // A page shown in this frame starts its buttons only at the next one.
    if (!gameController || !gameController2) start();
    // At zero or below, the click ends in hakYok and levelManager keeps the settings it had.
    if (gameController2->hak <= 0) {
        gameController2->hakYok();
        return;
    }
    levelManager& levels = *gameController;
    levels.LevelIndex = LevelIndex;
    levels.soruSayısıInd = soruSayısıInd;
    levels.süreInd = süreInd;
    levels.soruLevelIndex = soruLevelIndex;
    levels.soruSayı();
    levels.leveliAç();
}
