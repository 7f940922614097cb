// The statistics of a signed-in player: read from the game service at the session start, each
// finished puzzle sent back with every figure; the daily streak over days.
#include <gtest/gtest.h>

#include <string>

#include "game/play/GameType.hpp"
#include "platform/save/Files.hpp"
#include "platform/save/Nrbf.hpp"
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

// The streak stands on the day after the last daily set (today's may still come) and is 0 once
// a whole day passed without one.
TEST(PlayStats, TheStreakShownCountsUntilADayIsMissed) {
    using namespace std::chrono;
    const std::int64_t today = 20444;
    const struct {
        int daysSinceLast;
        std::string shown;
    } cases[] = {{0, "3 / 3"}, {1, "3 / 3"}, {2, "0 / 3"}};
    for (const auto& c : cases) {
        support::ScreenOptions o = withStatistics();
        o.now = system_clock::time_point(days(today) + hours(12));
        Screen s(o);
        s.drive.frames(2);
        s.answerEntries("stats", std::nullopt);
        s.drive.frames(1);
        PlayStats& stats = *s.panels.stats.stats;
        const std::int64_t last = today - c.daysSinceLast;
        for (std::int64_t d : {last - 2, last - 1, last}) stats.dailyOnItsDay(d);
        EXPECT_EQ(s.text(stats.streakText), c.shown) << c.daysSinceLast << " days since the last set";
    }
}

// A negative figure, in the game service's entry or in the stats file, is not a count: the
// figures start from zero, and the log says why.
TEST(PlayStats, ANegativeFigureCountsFromZero) {
    for (const char* figure : {"g5", "ex", "ds", "h3", "b5", "st"}) {
        SCOPED_TRACE(figure);
        {
            Screen s(withStatistics());
            s.drive.frames(2);
            s.answerEntries("stats", entry({{"g5", 4}, {"ex", 3}, {"ds", 6}, {"dc", 4}, {figure, -2}}));
            s.drive.frames(1);
            EXPECT_EQ(s.panels.stats.stats->stats(), PlayStats::Stats{});
            EXPECT_TRUE(s.logs->contains("incomplete"));
        }
        support::ScreenOptions offline = withStatistics();
        offline.session = support::Session::kAtStart;
        Screen s(offline);
        PlayStats& stats = *s.panels.stats.stats;
        stats.puzzle(GameType::kPractice, 0);  // the stats file, written
        stats.seriesEnd(GameType::kFiveSeries, 300);
        const std::string path = s.dataFolder.path() + std::string(PlayStats::kFile);
        auto bytes = save::readFile(path, 1 << 16);
        ASSERT_TRUE(bytes.ok() && bytes.value().exists) << path;
        auto record = save::decode(bytes.value().bytes);
        ASSERT_TRUE(record.ok());
        const save::Member* m = record.value().find(figure);
        ASSERT_NE(m, nullptr);
        if (std::holds_alternative<std::int64_t>(m->value))
            save::setMember(record.value(), figure, save::Value{std::int64_t{-2}});
        else
            save::setMember(record.value(), figure, save::Value{std::int32_t{-2}});
        ASSERT_TRUE(save::writeFileAtomic(path, save::encode(record.value()).value()));
        s.call(&stats, &PlayStats::start);
        EXPECT_EQ(stats.stats(), PlayStats::Stats{});
        EXPECT_TRUE(s.logs->contains("out of range"));
    }
}

// The statistics asked for at a session start belong to that session: a reply that comes after
// a sign-out or a switch to another account is dropped.
TEST(PlayStats, ALateReplyDoesNotLandOnTheNextAccount) {
    for (const char* next : {"", "ikinci"}) {
        SCOPED_TRACE(std::string("then ") + (*next ? next : "signed out"));
        Screen s(withStatistics());
        s.drive.frames(2);
        const auto* first = s.backendFake->last(backend::RequestKind::kLeaderboardEntries);
        ASSERT_NE(first, nullptr);
        const backend::RequestId asked = first->id;
        gsmanager::setSignedIn(next);
        s.drive.frames(1);
        backend::LeaderboardEntriesResponse late;
        late.entries.emplace("stats", entry({{"g5", 9}}));
        s.backendFake->answer(asked, late);
        s.drive.frames(1);
        EXPECT_EQ(s.panels.stats.stats->stats().puzzles[5], 0) << "the first account's figures";
        if (*next) {
            s.answerEntries("stats", entry({{"g5", 2}}));
            s.drive.frames(1);
            EXPECT_EQ(s.panels.stats.stats->stats().puzzles[5], 2);
        }
    }
}

// The three best scores go out after a series and come back, each in its own place, at the
// next session start (another installation) and from the stats file offline.
TEST(PlayStats, TheBestScoresComeBackEachInItsPlace) {
    const auto play = [](PlayStats& stats) {
        stats.seriesEnd(GameType::kFiveSeries, 700);
        stats.seriesEnd(GameType::kTimedSeries, 1200);
        stats.seriesEnd(0, 300);
    };
    const auto expectBests = [](Screen& s) {
        const PlayStats& stats = *s.panels.stats.stats;
        EXPECT_EQ(stats.stats().bestFive, 700);
        EXPECT_EQ(stats.stats().bestTimed, 1200);
        EXPECT_EQ(stats.stats().bestDaily, 300);
        EXPECT_EQ(s.text(stats.bestFiveText), "700");
        EXPECT_EQ(s.text(stats.bestTimedText), "1200");
        EXPECT_EQ(s.text(stats.bestDailyText), "300");
    };
    backend::Data kept;
    {
        Screen s(withStatistics());
        s.drive.frames(2);
        s.answerEntries("stats", std::nullopt);
        s.drive.frames(1);
        play(*s.panels.stats.stats);
        const auto sent = s.events("stats");
        ASSERT_FALSE(sent.empty());
        for (const auto& a : sent.back().attributes)
            kept[a.name] = std::holds_alternative<std::int32_t>(a.value) ? std::int64_t{std::get<std::int32_t>(a.value)}
                                                                         : std::get<std::int64_t>(a.value);
    }
    {
        SCOPED_TRACE("the next session");
        Screen again(withStatistics());
        again.drive.frames(2);
        again.answerEntries("stats", kept);
        again.drive.frames(1);
        expectBests(again);
    }

    support::ScreenOptions offline = withStatistics();
    offline.session = support::Session::kAtStart;
    Screen s(offline);
    play(*s.panels.stats.stats);
    s.call(s.panels.stats.stats.get(), &PlayStats::start);  // read back from the file
    SCOPED_TRACE("the stats file");
    expectBests(s);
}
