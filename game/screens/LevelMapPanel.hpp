#pragma once
// The level map ("levelMap"): pages of ten level buttons, each with its number, its settings
// line, its lock (child 1) and its completion mark (child 2); the page arrows with their label,
// and the lives.
#include <vector>

#include "game/screens/Panel.hpp"

namespace screens {

struct LevelMapPanel {
    engine::ObjectRef root;                       // "levelMap"
    engine::ObjectRef back;                       // the main screen wires it
    std::vector<engine::ObjectRef> pages;         // "levelPanels[p]"
    std::vector<engine::ObjectRef> levelButtons;  // index = level - 1, each with a LevelData
    std::vector<engine::ObjectRef> locks;         // "kilitler[i]"
    std::vector<engine::ObjectRef> doneMarks;     // shown by the level selection when the map opens
};

// One button per level of the table (the whole map when the table is empty), each carrying a
// LevelData with its row; wires the level selection's levelButtons, kilitler and levelPanels,
// the map's lives label (hakPaneller[2]) and the page arrows (a LevelPager).
LevelMapPanel buildLevelMap(PanelContext& ctx);

}  // namespace screens
