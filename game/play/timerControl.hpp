#pragma once
// The countdown label: shows the board's whole seconds every frame, and warns in the last
// seconds of a running countdown: the label turns to its warning colour and pulses, with a tick,
// once a second.
#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class gameManager;

class timerControl : public engine::Component {
public:
    static constexpr int kWarningSeconds = 5;  // the last seconds that warn

    engine::Ref<gameManager> gameController;  // the board, found by tag "HesapPanel" on wake
    engine::Ref<engine::Text> timer;
    engine::Color normalColor{};   // set with the screen
    engine::Color warningColor{};  // set with the screen
    engine::Ref<engine::AudioSource> tick;

    void awake() override;
    void update() override;

private:
    int shown_{-1};  // the value shown last
};
