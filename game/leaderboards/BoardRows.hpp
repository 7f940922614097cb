#pragma once
// The leaderboard screen's widgets as the board panels fill them: the row texts of a rank, the
// five tabs, the text of a reply's value, and the count of boards opened (a reply for a board no
// longer on show is dropped). Shared by the eight board panels and the titles and points views.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Widgets.hpp"
#include "platform/backend/Messages.hpp"

class Soal;

namespace boards {

inline constexpr int kRows = 10;                              // ranks 1 to 10
inline constexpr std::string_view kNoRank = "boards.noRank";  // the own line's catalog key without an entry
inline constexpr std::string_view kFound = "Found Leaderboard Data...";
inline constexpr std::string_view kError = "Error Retrieving Leaderboard Data...";

// Left text (rank and name) and right text (value) of rank 1 to 10.
engine::Ref<engine::Text>& leftRow(Soal& s, int rank);
engine::Ref<engine::Text>& rightRow(Soal& s, int rank);
// All twenty row texts to "".
void clearRows(Soal& s);

// A named value as decimal text (a text value as it stands); empty when absent.
std::string valueText(const protocol::Values& values, std::string_view name);

// Another player's name as a row shows it (tags clamped, at most a row's width).
std::string rowName(std::string_view displayName);

}  // namespace boards
