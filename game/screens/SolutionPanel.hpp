#pragma once
// The board's solution panel: the five solution lines of the puzzle from its file.
#include "game/screens/BoardPanel.hpp"

namespace screens {

struct SolutionPanel {
    engine::ObjectRef panel;  // "çözümPanel"
    engine::ObjectRef close;  // wired here
};

// Wires the board's çözümPanel and the player's çözümTexts.
SolutionPanel buildSolution(PanelContext& ctx, BoardPanel& board);

}  // namespace screens
