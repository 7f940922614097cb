#pragma once
// The main menu: title, lives, the ways to play (the duels online) and the settings button.
#include "game/screens/Panel.hpp"

namespace screens {

struct MenuPanel {
    engine::ObjectRef root;                                                           // "menu"
    engine::ObjectRef levels, practice, fiveSeries, timedSeries, duel, openSettings;  // the main screen wires them
    engine::ObjectRef daily;                                                          // the daily panel wires it
};

// Wires the menu's lives label (hakPaneller[0]).
MenuPanel buildMenu(PanelContext& ctx);

}  // namespace screens
