#pragma once
// The game panel ("oyunPanel"): the mode menu, opened by the session start, with a header on top
// of it: the player's name (opens the profile), the title with its icons (the title check), and
// quit with report. Also the holder of the presence component ("pauseControl").
#include "game/screens/MenuPanel.hpp"
#include "game/screens/Panel.hpp"

namespace screens {

struct GamePanel {
    engine::ObjectRef root;              // the menu: the player's oyunPanel
    engine::ObjectRef profile;           // opens the profile panel
    engine::ObjectRef title;             // the title check (yeniOyunTitle)
    engine::ObjectRef quit;              // oyundanÇık
    engine::ObjectRef pauseControl;      // carries pauseController
    engine::Ref<engine::Text> userName;  // the name in the header (the main panel's welcome line)
};

// Wires the player's oyunPanel and pauseControl.
GamePanel buildGame(PanelContext& ctx, const MenuPanel& menu);

}  // namespace screens
