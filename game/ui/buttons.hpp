#pragma once
// The pause panel: stopping the game clock freezes every countdown, delayed call, animation and
// game-time wait until the clock runs again. The clock is the runtime's, so it stays stopped
// across a screen load until OyunuBaşlat.
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"

class buttons : public engine::Component {
public:
    engine::ObjectRef panel;  // the pause panel

    void OyunuDurdur() {
        runtime().setTimeScale(0.0);
        if (panel) panel->setActive(true);
    }
    void OyunuBaşlat() {
        if (panel) panel->setActive(false);
        runtime().setTimeScale(1.0);
    }
};
