#pragma once
// The board's timed-series panels: the extension offer at the time-up (30 s for a life, or
// finish) and the end of the series (puzzles solved, rank, again, back to the menu).
#include "game/screens/BoardPanel.hpp"

namespace screens {

struct TimedSeriesPanels {
    engine::ObjectRef offer;   // "üçyüzSnDevam"
    engine::ObjectRef extend;  // on offer: buy the extension (wired here)
    engine::ObjectRef finish;  // on offer: end the series now (wired here)
    engine::ObjectRef end;     // "üçyüzSnSon"
    engine::ObjectRef again;   // on end: the series again (wired here)
    engine::ObjectRef toMenu;  // on end
};

// Wires the board's üçyüzSnDevam, üçyüzSnSon and üçyüzSnTexts, the offer's lives label
// (hakPaneller[1]) and the three controls to the board and the round controller.
TimedSeriesPanels buildTimedSeries(PanelContext& ctx, BoardPanel& board);

}  // namespace screens
