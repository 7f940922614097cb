#pragma once
// The no-lives panel ("hakYokPanel"): shown by the player component when a level or the timed
// series' extension needs a life. Until lives can be earned outside a level it offers practice,
// which needs none.
#include "game/screens/Panel.hpp"

namespace screens {

struct NoLivesPanel {
    engine::ObjectRef root;      // "hakYokPanel"
    engine::ObjectRef ok;        // wired here
    engine::ObjectRef practice;  // the main screen wires it: it leaves the mode for the practice panel
};

// Wires the player's hakYokPanel.
NoLivesPanel buildNoLives(PanelContext& ctx);

}  // namespace screens
