#pragma once
// The level panel ("levelPanel"): the level chosen on the map, its task, start and back. The
// level selection plays the level clips on it.
#include "game/screens/Panel.hpp"

namespace screens {

struct LevelPanel {
    engine::ObjectRef root;   // "levelPanel"
    engine::ObjectRef start;  // the main screen wires it: it leaves the map for the board
    engine::ObjectRef back;   // wired here
};

// Wires the level selection's levelPanel, levelText1, levelText11 and levelText2.
LevelPanel buildLevelPanel(PanelContext& ctx);

}  // namespace screens
