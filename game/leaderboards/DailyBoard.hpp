#pragma once
// The daily puzzles' board of one day in a few lines (the daily panel, a set's end panel): its
// top entries, one a line, and the player's own rank on the last line.
#include <span>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

namespace boards {

struct DailyLines {
    std::span<const engine::Ref<engine::Text>> lines;  // the top entries, then the own line
    std::string ownName;                               // the player's user name on the own line
    std::string noRank;                                // the own line without an entry
    std::string empty;                                 // the first line of a board without entries
};

// Empties the lines, then fills them from the board's replies (dropped once `owner` is gone).
void showDailyBoard(const engine::Component& owner, const std::string& shortCode, const DailyLines& lines);

}  // namespace boards
