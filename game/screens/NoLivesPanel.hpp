#pragma once
// The no-lives panel ("hakYokPanel"): shown by the player component when a level needs a life.
#include "game/screens/Panel.hpp"

namespace screens {

struct NoLivesPanel {
    engine::ObjectRef root;  // "hakYokPanel"
    engine::ObjectRef ok;    // wired here
};

// Wires the player's hakYokPanel.
NoLivesPanel buildNoLives(PanelContext& ctx);

}  // namespace screens
