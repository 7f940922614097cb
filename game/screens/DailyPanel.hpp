#pragma once
// The daily puzzles: the daily panel ("dailyPanel": today's set and the archive's days, opened
// from the menu) and the end panel of a set on the board ("dailyEnd": points, the daily board's
// answer, the share text and its copy button). The DailySet sits on the board.
#include <array>

#include "game/play/DailySet.hpp"
#include "game/screens/BoardPanel.hpp"
#include "game/screens/MenuPanel.hpp"
#include "game/screens/Panel.hpp"

namespace screens {

struct DailyPanel {
    engine::ObjectRef root;  // "dailyPanel"
    engine::ObjectRef back;  // wired here: back to the menu
    engine::ObjectRef playToday;
    std::array<engine::ObjectRef, DailySet::kArchiveDays> archive;
    engine::ObjectRef end;     // "dailyEnd", a board dialog
    engine::ObjectRef copy;    // the share text to the clipboard (wired here)
    engine::ObjectRef toMenu;  // on end: the main screen wires it with the board's other ways out
    engine::Ref<DailySet> daily;
};

// Wires the menu's daily entry and the panel's moves (menu <-> panel -> board) itself.
DailyPanel buildDaily(PanelContext& ctx, BoardPanel& board, const MenuPanel& menu);

}  // namespace screens
