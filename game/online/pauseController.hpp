#pragma once
// Presence while the application is paused (minimised, hidden) and resumed. A pause stops the
// game clock, so the countdown, delayed calls and animations stand still, and reports the
// player offline for the duel list; a resume runs the clock again from where it stood and
// reports the player online. The reports go out only while the connection is signed in.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class gameManager;
class RegisterPlayer;

class pauseController : public engine::Component {
public:
    engine::Ref<gameManager> gameController;      // the board ("HesapPanel")
    engine::ObjectRef gameController2;            // the duel controller ("DüelloManager"), when the screen has one
    engine::Ref<RegisterPlayer> gameController3;  // the player ("GameController")
    bool appStatus{false};
    int x{0};  // no behaviour
    int y{0};  // no behaviour

    void awake() override;
    void onApplicationPause(bool paused) override;

private:
    void report(int online);
    double clockBeforePause_{1.0};
    bool clockStopped_{false};
};
