// The board's hint and its price, for a signed-in player: refused without stars, a star taken
// once per board, a life when the setting says so; the hint is the solver's next move.
#include <gtest/gtest.h>

#include "game/play/BoardHint.hpp"
#include "game/play/GameType.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

void puzzle(Screen& s) {  // 4 5 6 7 6 23 -> 138 = 6 x 23
    gameManager& b = *s.board;
    b.r1 = 4, b.r2 = 5, b.r3 = 6, b.r4 = 7, b.r5 = 6, b.r6 = 23, b.rMain = 138;
    b.numaralarGelsin();
}

}  // namespace

TEST(BoardHint, ThePriceIsTakenOncePerBoard) {
    Screen s(support::onBoard(GameType::kPractice));
    puzzle(s);
    BoardHint& hint = *s.panels.board.hint;
    s.player->stars = 0;
    hint.ask();
    EXPECT_EQ(s.text("hintLabel"), "Yıldız yok");
    EXPECT_TRUE(s.events("addS1").empty());

    s.player->stars = 2;
    hint.ask();
    EXPECT_EQ(s.text("hintLabel"), "? 6 x 23");
    hint.ask();  // the same board: shown again for nothing
    ASSERT_EQ(s.events("addS1").size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(s.events("addS1")[0].attributes[0].value), -1);
    EXPECT_EQ(s.player->stars, 1);

    // Another board (a move made), another price: now a life, as the setting says.
    s.move("numaralar[0]", 0, "numaralar[1]");
    s.drive.frames(1);
    EXPECT_FALSE(s.visible("hintLabel"));  // the move took the old hint away
    hint.toggleCost();
    const int lives = s.player->hak;
    hint.ask();
    EXPECT_EQ(s.player->hak, lives - 1);
    EXPECT_EQ(s.events("addS1").size(), 1u);
    EXPECT_EQ(s.text("hintLabel"), "? 6 x 23");
    hint.ask();
    EXPECT_EQ(s.player->hak, lives - 1);
}

TEST(BoardHint, DuelsHaveNone) {
    Screen s(support::onBoard(GameType::kDuel));
    puzzle(s);
    s.drive.frames(1);
    EXPECT_FALSE(s.visible("hintButton"));
    s.player->stars = 5;
    s.panels.board.hint->ask();
    EXPECT_TRUE(s.events("addS1").empty());
}

// The star leaves at once and comes back only when the game service refuses the payment.
TEST(BoardHint, TheStarComesBackOnlyOnARefusal) {
    const struct {
        bool refused;
        int stars;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused ? "refused" : "accepted");
        Screen s(support::onBoard(GameType::kPractice));
        puzzle(s);
        s.player->stars = 2;
        s.panels.board.hint->ask();
        EXPECT_EQ(s.player->stars, 1) << "taken before the answer";
        const auto* paid = s.backendFake->lastEvent("addS1");
        ASSERT_NE(paid, nullptr);
        if (c.refused)
            s.backendFake->fail(paid->id, "internal", "not stored");
        else
            s.backendFake->answer(paid->id, backend::LogEventResponse{});
        s.drive.frames(1);
        EXPECT_EQ(s.player->stars, c.stars);
    }
}
