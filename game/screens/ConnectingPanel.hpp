#pragma once
// The connecting panel ("baglanPanel") over the start screen, while a sign-in or the session
// start's download runs. It sits in the start screen's layer, so the game panel's opening (which
// hides that layer) takes it away.
#include "game/screens/Panel.hpp"
#include "game/screens/StartPanel.hpp"

namespace screens {

struct ConnectingPanel {
    engine::ObjectRef root;  // "baglanPanel"
};

// Wires the player's baglanPanel.
ConnectingPanel buildConnecting(PanelContext& ctx, const StartPanel& start);

}  // namespace screens
