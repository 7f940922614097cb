#pragma once
// The board's level-path panels: the next puzzle of the level, the finished level (next level,
// back to the map) and the time-up (retry, back to the map).
#include "game/screens/BoardPanel.hpp"

namespace screens {

struct LevelResultPanels {
    engine::ObjectRef nextPuzzle;  // "tebrikDevamPanel"
    engine::ObjectRef done;        // "tebrikPanel"
    engine::ObjectRef nextLevel;   // on done: the main screen opens the map and the next level
    engine::ObjectRef doneMap;     // on done: back to the map
    engine::ObjectRef timeUp;      // "süreDolduPanel"
    engine::ObjectRef retry;       // on timeUp: the level again (wired here)
    engine::ObjectRef timeUpMap;   // on timeUp: back to the map
};

// Wires the board's tebrikDevamPanel, tebrikDevamText, tebrikPanel and süreDolduPanel, and the
// retry control to the level selection.
LevelResultPanels buildLevelResults(PanelContext& ctx, BoardPanel& board);

}  // namespace screens
