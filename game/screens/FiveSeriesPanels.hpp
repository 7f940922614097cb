#pragma once
// The board's five-puzzle series panels: between two puzzles (the puzzle's points, the distance,
// the total, the next puzzle) and the end of the series (total, rank, again, back to the menu).
#include "game/screens/BoardPanel.hpp"

namespace screens {

struct FiveSeriesPanels {
    engine::ObjectRef between;  // "beşSoruDevam"
    engine::ObjectRef end;      // "beşSoruSon"
    engine::ObjectRef again;    // on end: the series again (wired here)
    engine::ObjectRef toMenu;   // on end
};

// Wires the board's beşSoruDevam, beşSoruSon, beşSoruTexts and beşSoruGos, and the again
// control to the round controller.
FiveSeriesPanels buildFiveSeries(PanelContext& ctx, BoardPanel& board);

}  // namespace screens
