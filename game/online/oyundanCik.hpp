#pragma once
// Quit with report: the player is reported offline, and the game quits when the reply arrives,
// whatever it says; a request without an answer fails after the client's time-out, and the game
// quits then.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace engine {
class Runtime;
}
class RegisterPlayer;

class oyundanÇık : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"

    void start() override;
    void click();

    // Our own, for the window's close button: presses the screen's quit with report when the
    // connection is signed in and returns true (the game quits once the report is answered);
    // false when there is nothing to report, and the caller quits at once.
    static bool quitWithReport(engine::Runtime& rt);
};
