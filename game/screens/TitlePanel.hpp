#pragma once
// The no-title panel ("titlePanel"): the title check before a game shows it while no title is
// chosen.
#include "game/screens/Panel.hpp"

namespace screens {

struct TitlePanel {
    engine::ObjectRef root;  // "titlePanel"
    engine::ObjectRef ok;
};

// Wires the player's titlePanel.
TitlePanel buildTitle(PanelContext& ctx);

}  // namespace screens
