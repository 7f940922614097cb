// The board's keys while a panel covers it: a digit or an operation key moves nothing, as a
// click through the panel would not; with the panel gone the same key plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/GameType.hpp"
#include "game/play/KeyboardPlay.hpp"
#include "game/screens/BoardAids.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

// What a key could have moved: the picks and every cell of the rows.
std::vector<std::string> boardState(const Screen& s) {
    const gameManager& b = *s.board;
    std::vector<std::string> out{std::to_string(b.seçim1), std::to_string(b.satırRakamDeğeri),
                                 std::to_string(b.satırIndex)};
    for (const auto& row : b.satırlar)
        for (const auto& cell : row) out.push_back(Screen::text(cell));
    for (const auto& n : b.numaralar) out.push_back(std::to_string(n->getComponent<engine::Button>()->interactable));
    return out;
}

}  // namespace

TEST(KeyboardPlay, ACoveredBoardTakesNoKey) {
    Screen s(support::onBoard(GameType::kPractice));
    {
        engine::Runtime::BuildScope scope(s.rt);
        screens::addBoardAids(s.rt, s.panels);  // the keys, as the player's screen has them
    }
    s.panels.stats.root->setActive(false);  // shown by the fixture, closed on the player's screen
    s.drive.frames(1);
    engine::ObjectRef waiting;  // the duel's waiting card: a dialog that no key closes
    for (const auto& d : s.panels.board.dialogs)
        if (d->name() == "rakipBeklePanel") waiting = d;
    ASSERT_TRUE(waiting);
    const struct {
        const char* name;
        engine::ObjectRef panel;
    } covers[] = {
        {"the practice result panel", s.panels.practiceResult.result},
        {"a board dialog", waiting},
        {"the starting strip", s.panels.practiceResult.starting},
        {"the settings panel", s.panels.settings.root},
    };
    for (const auto& cover : covers) {
        SCOPED_TRACE(cover.name);
        s.puzzle({2, 3, 4, 5, 6, 7}, 30);
        for (const char* key : {"1", "+"}) {
            cover.panel->setActive(true);
            const auto before = boardState(s);
            EXPECT_FALSE(keyboard::press(s.rt, key)) << key;
            EXPECT_EQ(boardState(s), before) << key;
            cover.panel->setActive(false);
            EXPECT_TRUE(keyboard::press(s.rt, key)) << key << " with the board uncovered";
        }
    }
}
