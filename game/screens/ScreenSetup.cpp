/*
 * Per-frame and first-frame behaviour for screen layout. The gate, pager and stars re-read their
 * state in every update instead of waiting for events, so a change made elsewhere shows at their
 * next update. The setup and the intro strip do their work from start.
 */
#include "game/screens/ScreenSetup.hpp"

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "game/play/levelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"

namespace screens {

void ScreenSetup::start() {
    for (auto& o : hideAfterStart)
        if (o) o->setActive(false);
    // Runs after the hiding, so the callback can show again something the list has just hidden.
    if (afterStart) afterStart();
}

void LevelLockGate::update() {
    // Stops at the shorter list; a button without a lock entry keeps its state.
    for (std::size_t i = 0; i < buttons.size() && i < locks.size(); ++i)
        if (buttons[i] && locks[i]) buttons[i]->interactable = !locks[i]->activeSelf();
}

int LevelPager::shown() const {
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] && pages[i]->activeSelf()) return static_cast<int>(i);
    // With no page shown, the label reads 0, previous does nothing (show(-2) is refused) and next
    // opens page 0.
    return -1;
}

void LevelPager::show(int page) {
    if (page < 0 || page >= static_cast<int>(pages.size())) return;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i]) pages[i]->setActive(static_cast<int>(i) == page);
}

void LevelPager::update() {
    int p = shown();
    if (pageLabel) pageLabel->text = pageWord + " " + std::to_string(p + 1) + " / " + std::to_string(pages.size());
    if (prev) prev->interactable = p > 0;
    if (next) next->interactable = p >= 0 && p + 1 < static_cast<int>(pages.size());
}

void LevelPager::previousPage() { show(shown() - 1); }
void LevelPager::nextPage() { show(shown() + 1); }

void LevelStars::update() {
    auto label = gameObject().getComponent<engine::Text>();
    const levelManager* l = levels.get();
    if (!label || !l || !l->gameController2) return;
    const bool finished = l->LevelIndex < l->gameController2->playerLevel;
    label->text = finished ? "★ ★ ★" : "☆ ☆ ☆";
}

void IntroStrip::start() {
    if (auto* strip = gameObject().child(0)) strip->play("SoruGiriş");
    invoke(&IntroStrip::remove, seconds);
}
void IntroStrip::remove() { destroy(gameObject().ref()); }

}  // namespace screens
