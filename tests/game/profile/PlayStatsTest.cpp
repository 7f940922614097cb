// The statistics of a signed-in player: read from the game service at the session start, each
// finished puzzle sent back with every figure; the daily streak over days.
#include <gtest/gtest.h>

#include <string>

#include "game/play/GameType.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

support::ScreenOptions withStatistics() {
    support::ScreenOptions o = support::onBoard(GameType::kPractice);
    o.statistics = true;
    return o;
}

// An entry of the stats board with every figure 0 but the ones given.
backend::Data entry(std::initializer_list<std::pair<const char*, std::int64_t>> set) {
    backend::Data d;
    for (int i = 0; i < 6; ++i) d["g" + std::to_string(i)] = std::int64_t{0};
    for (int i = 0; i < 12; ++i) d["h" + std::to_string(i)] = std::int64_t{0};
    for (const char* n : {"ex", "ds", "dc", "b5", "b100", "bd", "st", "bst"}) d[n] = std::int64_t{0};
    d["ldd"] = std::int64_t{-1};
    for (const auto& [n, v] : set) d[n] = v;
    return d;
}

}  // namespace

TEST(PlayStats, TheAccountsFiguresComeBackAndEachPuzzleIsSent) {
    Screen s(withStatistics());
    s.drive.frames(2);
    s.answerEntries("stats", entry({{"g5", 4}, {"ex", 3}, {"ds", 6}, {"dc", 4}, {"h0", 3}, {"h6", 1}}));
    s.drive.frames(1);
    PlayStats& stats = *s.panels.stats.stats;
    EXPECT_EQ(stats.stats().puzzles[5], 4);
    EXPECT_EQ(s.text("average"), "1.5");

    // A practice puzzle hit: 5 puzzles, 4 exact, the figures sent.
    s.board->r1 = 2;
    s.board->r2 = 3;
    s.board->rMain = 5;
    s.board->numaralarGelsin();
    s.move("numaralar[0]", 0, "numaralar[1]");
    EXPECT_EQ(stats.stats().puzzles[5], 5);
    EXPECT_EQ(stats.stats().exact, 4);
    const auto sent = s.events("stats");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(sent[0].attributes[5].value), 5);  // g5
    EXPECT_EQ(s.text("average"), "1.2");
}

TEST(PlayStats, AnIncompleteEntryCountsFromZero) {
    Screen s(withStatistics());
    s.drive.frames(2);
    backend::Data broken = entry({{"g5", 9}});
    broken.erase("ldd");
    s.answerEntries("stats", broken);
    s.drive.frames(1);
    EXPECT_EQ(s.panels.stats.stats->stats().puzzles[5], 0);
    EXPECT_TRUE(s.logs->contains("incomplete"));
}

TEST(PlayStats, TheDailyStreakCountsDaysInARow) {
    Screen s(withStatistics());
    s.drive.frames(2);
    s.answerEntries("stats", std::nullopt);
    s.drive.frames(1);
    PlayStats& stats = *s.panels.stats.stats;
    const std::int64_t day = 20000;
    struct Step {
        std::int64_t day;
        int streak, best;
    } steps[] = {{day, 1, 1}, {day, 1, 1}, {day + 1, 2, 2}, {day + 2, 3, 3}, {day + 4, 1, 3}, {day + 5, 2, 3}};
    for (const auto& st : steps) {
        stats.dailyOnItsDay(st.day);
        EXPECT_EQ(stats.stats().streak, st.streak) << st.day;
        EXPECT_EQ(stats.stats().bestStreak, st.best) << st.day;
    }
}
