#include "game/play/timerControl.hpp"

#include <string>

#include "game/play/gameManager.hpp"

void timerControl::awake() {
    if (auto o = findWithTag("HesapPanel")) gameController = o->getComponent<gameManager>();
}

void timerControl::update() {
    gameManager* board = gameController.get();
    if (board && timer) timer->text = std::to_string(board->zamansayaç);
}
