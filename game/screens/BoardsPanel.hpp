#pragma once
// The leaderboard screen: a page reached from the game panel. Its widgets are the round
// controller's (Soal: başlık, Text1 ... Text22, the five tabs); the eight board panels and the
// titles and points views (game/leaderboards/) sit on the controls that call them:
//   - the five tabs (levels, best players, duels, 100 seconds, 5 puzzles): the board's title in
//     başlık and the player's own rank on the line at the bottom;
//   - the daily puzzles' board of today: its title and the own line, as a tab;
//   - all time, today, yesterday, titles, points: their heading in the label tagged "title"
//     (cleared by every other board, titleTemizle), no own line.
// The control of the board on show is the one not pressable.
#include <functional>

#include "game/screens/Panel.hpp"

class panelAçBaşarı;
class LeaderboardPanel;

namespace screens {

struct BoardsPanel {
    engine::ObjectRef root;  // "sıralamaPanel"
    engine::ObjectRef back;
    engine::ObjectRef heading;              // tagged "title"
    engine::ObjectRef ownLine;              // Text21 and Text22
    std::vector<engine::ObjectRef> tabs;    // the five tab boards
    std::vector<engine::ObjectRef> others;  // all time, today, yesterday, titles (unvan), points (puant)
    engine::ObjectRef dailySet;             // the daily puzzles' board of today, with the own line
    std::function<void()> open;             // what the screen shows first: the best players
};

BoardsPanel buildBoards(PanelContext& ctx);

}  // namespace screens
