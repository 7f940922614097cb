#include "game/play/timerControl.hpp"

#include <string>

#include "game/play/gameManager.hpp"

void timerControl::awake() {
    if (auto o = findWithTag("HesapPanel")) gameController = o->getComponent<gameManager>();
}

void timerControl::update() {
    gameManager* board = gameController.get();
    if (!board || !timer) return;
    const int seconds = board->zamansayaç;
    timer->text = std::to_string(seconds);
    const bool warning = seconds > 0 && seconds <= kWarningSeconds;
    timer->color = warning ? warningColor : normalColor;
    // A second counted down into the last ones (a stopped or a fresh countdown does not tick).
    if (warning && shown_ == seconds + 1) {
        timer->gameObject().play("TimerWarn");
        if (tick) tick->play();
    }
    shown_ = seconds;
}
