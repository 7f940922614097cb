/*
 * Counts the answer time down and, once the game is over, reads the same zamansayaç to choose the
 * ending shown: zero or less means time over, more means a wrong answer.
 */
#include "game/screens/AnswerParts.hpp"

#include "engine/GameObject.hpp"
#include "game/play/Soal.hpp"

namespace screens {

void AnswerClock::update() {
    Soal* s = soal.get();
    if (s == nullptr) return;
    if (!s->clickJawaban) {
        running_ = false;
        return;
    }
    if (!running_) {  // a question's choices came in: its first second starts now
        running_ = true;
        elapsed_ = 0;
    }
    elapsed_ += deltaTime();
    // A long frame can owe several seconds: with 2.5 elapsed, 30 drops to 28 and 0.5 is kept for
    // the next frame.
    while (elapsed_ >= 1.0 && s->clickJawaban) {
        elapsed_ -= 1.0;
        if (s->zamansayaç > 0) s->zamansayaç -= 1;
        if (s->zamansayaç <= 0) {
            s->clickJawaban = false;
            s->zamanDoldu();
        }
    }
}

void ChoiceColumn::update() {
    float y = 0;
    for (engine::GameObject* child : gameObject().children()) {
        // Inactive children take no slot, so the column shows no gap.
        if (child == nullptr || !child->activeSelf()) continue;
        child->rect.y = y;
        y += step;
    }
}

void EndingReason::onEnable() {
    const bool timeUp = soal && soal->zamansayaç <= 0;
    if (timeOver) timeOver->setActive(timeUp);
    if (wrongAnswer) wrongAnswer->setActive(!timeUp);
}

}  // namespace screens
