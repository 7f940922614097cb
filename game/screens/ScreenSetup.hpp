#pragma once
// Small components of the screens themselves (layout behaviour no game component owns).
#include <functional>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class levelManager;

namespace screens {

// Every object of a screen is built active, so that each component finds its partners by tag
// when it wakes and starts. Added after every other component of its screen, it starts last in
// the screen's first frame and then hides what the player does not see yet, before any update.
class ScreenSetup : public engine::Component {
public:
    std::vector<engine::ObjectRef> hideAfterStart;
    std::function<void()> afterStart;  // more first-frame wiring, after the hiding

    void start() override;
};

// A locked level cannot be pressed: each level button is pressable only while its lock is hidden.
class LevelLockGate : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> buttons;  // level order
    std::vector<engine::ObjectRef> locks;              // level order

    void update() override;
};

// The map page arrows: one page shown at a time, the page label follows.
class LevelPager : public engine::Component {
public:
    std::vector<engine::ObjectRef> pages;
    engine::Ref<engine::Text> pageLabel;
    engine::Ref<engine::Button> prev, next;
    std::string pageWord;

    void update() override;
    void previousPage();
    void nextPage();

private:
    int shown() const;
    void show(int page);
};

// The level panel's stars: earned (gold) for a level already finished, outlines for one not
// played yet.
class LevelStars : public engine::Component {
public:
    engine::Ref<levelManager> levels;
    void update() override;
};

// The intro strip made at every puzzle start removes itself after a moment.
class IntroStrip : public engine::Component {
public:
    float seconds{1.4f};
    void start() override;
    void remove();
};

}  // namespace screens
