// The countdown of a puzzle and its outcome by game type: the level path, duels and practice.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/play/GameType.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::onBoard;
using support::Screen;

// A puzzle whose target is numaralar[0] + numaralar[1].
void hitPuzzle(Screen& s) { s.puzzle({1, 2, 4, 5, 6, 20}, 3); }
// Plays the first number onto the second with operator 0, addition: 1 + 2 = 3, the target. The
// pair is used up by it, so call hitPuzzle again before the next hit.
void hit(Screen& s) { s.move("numaralar[0]", 0, "numaralar[1]"); }

// Starts the countdown as the mode entry points do and lets it begin.
void begin(Screen& s) {
    // Ends a countdown that may still be running, so the test goes on with a single fresh one.
    s.board->timerStop();
    s.board->timerBegin();
    // Covers the delay before the countdown starts; times advanced after this count from about the
    // full limit.
    s.drive.advance(0.1);
}

struct Shown {
    float seconds;
    int shown;
};

// A half goes to the even neighbour, so 2.5 shows 2 but 3.5 shows 4. With 0.5 s or less left the
// label already reads 0 although time remains, and slightly negative values show 0 as well.
TEST(Countdown, ShownSecondsRoundToTheNearestTiesToEven) {
    const std::vector<Shown> cases = {{2.5f, 2},   {3.5f, 4},   {0.4f, 0},  {0.5f, 0},  {1.5f, 2},
                                      {37.4f, 37}, {59.6f, 60}, {-0.2f, 0}, {-0.5f, 0}, {100.0f, 100}};
    for (const Shown& c : cases) EXPECT_EQ(gameManager::shownSeconds(c.seconds), c.shown) << c.seconds;
}

TEST(Countdown, StartsATenthOfASecondLaterAndTheLabelFollows) {
    Screen s(onBoard(GameType::kLevelPath));
    s.player->lvlTime = 10.0f;
    s.board->timerBegin();
    // The limit is set during the call; only the label and the ticking wait for the tenth of a
    // second.
    EXPECT_EQ(s.board->timeLimit, 10.0f);
    EXPECT_FALSE(s.visible("timer"));
    s.drive.advance(0.08);
    EXPECT_FALSE(s.visible("timer"));
    s.drive.advance(0.04);
    EXPECT_TRUE(s.visible("timer"));
    // Some 3.02 s have run by now, which leaves about 6.98 s, shown as 7.
    s.drive.advance(3.0);
    EXPECT_NEAR(s.board->timeLimit, 7.0f, 0.1f);
    EXPECT_EQ(s.text("timer"), "7");
}

// entryValue is what the board's limit holds before the start, expected what it holds right after.
struct TimeSource {
    int gameType;
    float entryValue;
    float expected;
};

// The level time is 90 in every case and differs from each entry value, so the result shows which
// source was used. Modes that keep the entry value must set timeLimit before they call timerBegin.
TEST(Countdown, LevelAndDuelTakeTheirTimeOthersKeepTheEntryValue) {
    const std::vector<TimeSource> cases = {{GameType::kLevelPath, 5.0f, 90.0f},
                                           {GameType::kDuel, 5.0f, 90.0f},
                                           {GameType::kFiveSeries, 30.0f, 30.0f},
                                           {GameType::kTimedSeries, 100.0f, 100.0f},
                                           {GameType::kPractice, 65.0f, 65.0f}};
    for (const TimeSource& c : cases) {
        Screen s(onBoard(c.gameType));
        s.player->lvlTime = 90.0f;
        s.board->timeLimit = c.entryValue;
        s.board->timerBegin();
        EXPECT_EQ(s.board->timeLimit, c.expected) << c.gameType;
    }
}

TEST(Countdown, StopEndsItWithoutATimeUp) {
    Screen s(onBoard(GameType::kPractice));
    s.board->timeLimit = 2.0f;
    begin(s);
    s.drive.advance(1.0);
    s.board->timerStop();
    const float left = s.board->timeLimit;
    // Longer than the second that was left, so a countdown still running would have timed out.
    s.drive.advance(3.0);
    EXPECT_EQ(s.board->timeLimit, left);
    EXPECT_FALSE(s.visible("çdSonPanel"));
}

// One restart falls into the starting delay and one comes after it. Either must replace the
// earlier countdown, not join it.
TEST(Countdown, ARestartRunsOnlyOneCountdown) {
    Screen s(onBoard(GameType::kPractice));
    s.board->timeLimit = 20.0f;
    s.board->timerBegin();
    s.board->timerBegin();
    s.drive.advance(0.1);
    s.board->timerBegin();
    // 0.1 s of delay and 2 s of running take 20 down to 18; two countdowns at once would take it
    // to about 16.
    s.drive.advance(2.1);
    EXPECT_NEAR(s.board->timeLimit, 18.0f, 0.15f);
}

// [SECTION] level path

struct LevelLabel {
    // The scene number selects the language; second and third are the texts shown after the first
    // and the second hit.
    int sceneNo;
    const char* second;
    const char* third;
};

void PrintTo(const LevelLabel& c, std::ostream* os) { *os << "sceneNo " << c.sceneNo; }

class LevelHits : public ::testing::TestWithParam<LevelLabel> {};

// Plays a level of three puzzles to its end. soruSayıInd counts the puzzles left, so with 2 of 3
// left the panel announces number 3 - 2 + 1 = 2.
TEST_P(LevelHits, EachHitShowsTheNextPuzzleAndTheLastFinishesTheLevel) {
    const LevelLabel& c = GetParam();
    Screen s(onBoard(GameType::kLevelPath));
    s.player->sceneNo = c.sceneNo;
    s.player->lvlTime = 90.0f;
    s.player->soruSayıIndM = 3;
    s.player->soruSayıInd = 3;
    // Both levels are equal, which makes this the first time level 5 is reached; the events
    // checked at the end depend on that.
    s.player->currentLevel = 4;
    s.player->playerLevel = 4;
    s.player->hak = 2;
    hitPuzzle(s);
    begin(s);

    hit(s);
    EXPECT_TRUE(s.visible("tebrikDevamPanel"));
    EXPECT_EQ(s.text("tebrikDevamText"), c.second);
    EXPECT_EQ(s.player->soruSayıInd, 2);
    // The panel closes by itself within this time, and the next hit must wait for it.
    s.drive.advance(5.6);
    EXPECT_FALSE(s.visible("tebrikDevamPanel"));

    hitPuzzle(s);
    hit(s);
    EXPECT_EQ(s.text("tebrikDevamText"), c.third);
    s.drive.advance(5.6);

    hitPuzzle(s);
    hit(s);
    EXPECT_TRUE(s.visible("tebrikPanel"));
    EXPECT_EQ(s.player->hak, 3);
    EXPECT_EQ(s.text("hakPaneller[0]"), "3");
    EXPECT_EQ(s.player->currentLevel, 5);
    // The limit is set to 0 by the win itself, so the wait further down makes sure that this 0 is
    // not taken for a time-up.
    EXPECT_EQ(s.board->timeLimit, 0.0f);
    // Level 5 reached for the first time: 10 x 5 - 10 level points, which are all of bp here.
    EXPECT_EQ(s.eventLines(),
              (std::vector<std::string>{"addPre pre=int:1", "levelLed lvl=int:5 levelPuan=int:40", "bp p=int:40"}));
    s.drive.advance(2.0);
    EXPECT_FALSE(s.visible("süreDolduPanel"));
}

INSTANTIATE_TEST_SUITE_P(ByLanguage, LevelHits,
                         ::testing::Values(LevelLabel{0, "2. soru", "3. soru"},
                                           LevelLabel{1, "Question 2", "Question 3"},
                                           LevelLabel{2, "Pregunta 2", "Pregunta 3"}),
                         [](const auto& info) { return "SceneNo" + std::to_string(info.param.sceneNo); });

// The clock stands still while the panel is shown and then goes on from the same value; it does
// not go back to the 60 s of the level.
TEST(LevelPath, TheTimeLeftCarriesOverThePanelBetweenPuzzles) {
    Screen s(onBoard(GameType::kLevelPath));
    s.player->lvlTime = 60.0f;
    s.player->soruSayıIndM = 3;
    s.player->soruSayıInd = 3;
    hitPuzzle(s);
    begin(s);
    s.drive.advance(1.0);
    // Set after the countdown has begun, because the start on the level path takes lvlTime and
    // would overwrite it.
    s.board->timeLimit = 37.42f;
    s.drive.frames(1);
    hit(s);
    const float left = s.board->timeLimit;
    EXPECT_NEAR(left, 37.4f, 0.001f);
    s.drive.advance(3.0);
    EXPECT_EQ(s.board->timeLimit, left);
    EXPECT_EQ(s.text("timer"), "37");
    // 3.0 + 2.6 = 5.6 s in all, by which time the panel has closed.
    s.drive.advance(2.6);
    EXPECT_FALSE(s.visible("tebrikDevamPanel"));
    // One more second of play, so 37.4 goes down to about 36.4.
    s.drive.advance(1.0);
    EXPECT_NEAR(s.board->timeLimit, 36.4f, 0.15f);
}

// With 0.3 s left the label rounds to 0. The hit must still count as a win, and the wait of 2 s
// shows that no loss follows it.
TEST(LevelPath, ALastHitWithLessThanHalfASecondLeftNeverTimesOut) {
    Screen s(onBoard(GameType::kLevelPath));
    s.player->lvlTime = 60.0f;
    s.player->soruSayıIndM = 3;
    // One puzzle left, so this hit finishes the level.
    s.player->soruSayıInd = 1;
    hitPuzzle(s);
    begin(s);
    s.board->timeLimit = 0.3f;
    hit(s);
    s.drive.advance(2.0);
    EXPECT_TRUE(s.visible("tebrikPanel"));
    EXPECT_FALSE(s.visible("süreDolduPanel"));
}

TEST(LevelPath, TimeUpRestartsTheLevelFromItsFirstPuzzle) {
    Screen s(onBoard(GameType::kLevelPath));
    s.player->lvlTime = 1.0f;
    s.player->soruSayıIndM = 3;
    s.player->soruSayıInd = 2;
    begin(s);
    // About 0.2 s remain, which the label already shows as 0. The panel goes by the real time and
    // not by the rounded one, so it may not be there yet.
    s.drive.advance(0.8);
    EXPECT_FALSE(s.visible("süreDolduPanel"));
    s.drive.advance(0.4);
    EXPECT_TRUE(s.visible("süreDolduPanel"));
    // Back to the full count of 3, although one puzzle had been solved.
    EXPECT_EQ(s.player->soruSayıInd, 3);
    EXPECT_EQ(s.text("timer"), "0");
}

struct Banner {
    int sceneNo;
    const char* text;
};

TEST(LevelPath, TheLevelBannerNamesTheLevelInTheScreensLanguage) {
    for (const Banner& c : {Banner{0, "Level 7"}, Banner{1, "Level 7"}, Banner{2, "Nivel 7"}}) {
        Screen s(onBoard(GameType::kLevelPath));
        s.player->sceneNo = c.sceneNo;
        s.player->currentLevel = 7;
        // Switched on beforehand, so the test sees that the banner turns the other object off.
        s.obj("Açıl2")->setActive(true);
        s.board->levelAçılText();
        EXPECT_TRUE(s.visible("Açıl1"));
        EXPECT_FALSE(s.visible("Açıl2"));
        EXPECT_EQ(s.text("açılT1"), c.text);
        EXPECT_EQ(s.clip("Açıl1"), "LevelAçılKapan");
    }
}

// [SECTION] duel

TEST(Duel, AHitReportsTheSecondsUsed) {
    Screen s(onBoard(GameType::kDuel));
    s.player->lvlTime = 60.0f;
    s.soal->challengeid = "ch-7";
    hitPuzzle(s);
    begin(s);
    // Waits for the shown seconds and not for a fixed time, so the result is a whole number: 60 -
    // 42 = 18 seconds used.
    ASSERT_TRUE(s.drive.advanceUntil([&] { return s.board->zamansayaç == 42; }, 30.0));
    hit(s);
    EXPECT_EQ(s.player->kaçSaniye, 18);
    EXPECT_EQ(s.eventLines(), (std::vector<std::string>{"chalEv challengeid=string:ch-7 kacS=int:18 kacY=int:0"}));
    s.drive.advance(60.0);
    EXPECT_EQ(s.backendFake->requests().size(), 1u);  // no time-up query follows
}

// How the backend answers the query for the opponent's close result.
enum class Reply { kEntry, kEntryWithoutRank, kNoEntry, kFailed };

// One time-up: own is the player's closest distance, with 0 for no close result, and sent lists
// the events expected after the opponent's entry has been answered.
struct DuelTimeUp {
    const char* name;
    int own;
    Reply reply;
    int opponent;  // the opponent's "p" in an entry
    std::vector<std::string> sent;
    bool flagAfter;
};

// The case's name in test names and failure messages.
void PrintTo(const DuelTimeUp& c, std::ostream* os) { *os << c.name; }

class DuelTimeUps : public ::testing::TestWithParam<DuelTimeUp> {};

TEST_P(DuelTimeUps, SendOnlyWhatTheOwnResultJustifies) {
    const DuelTimeUp& c = GetParam();
    Screen s(onBoard(GameType::kDuel));
    s.player->lvlTime = 1.0f;
    s.soal->challengeid = "ch-9";
    s.board->opponentid = "u_opp";
    // Set to true so that a case which clears it can be told from one that leaves it alone.
    s.board->ChSüreDoldu = true;
    begin(s);
    s.player->kaçYaklaşık = c.own;
    // Past the limit of 1 s, when the query for the opponent's result goes out.
    s.drive.advance(1.2);

    const auto* q = s.lastEntriesQuery();
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->shortCodes, std::vector<std::string>{"chalP"});
    EXPECT_EQ(q->playerId, std::optional<std::string>("u_opp"));
    switch (c.reply) {
        case Reply::kEntry:
            s.answerEntries("chalP", backend::Data{{"rank", std::int64_t{3}}, {"p", std::int64_t{c.opponent}}});
            break;
        case Reply::kEntryWithoutRank:
            s.answerEntries("chalP", backend::Data{{"p", std::int64_t{c.opponent}}});
            break;
        case Reply::kNoEntry:
            s.answerEntries("chalP", std::nullopt);
            break;
        case Reply::kFailed: {
            const auto* r = s.backendFake->last(backend::RequestKind::kLeaderboardEntries);
            ASSERT_NE(r, nullptr);
            s.backendFake->fail(r->id, "timeout");
            break;
        }
    }
    // The effects of the answer are checked one frame after it has been given.
    s.drive.frames(1);

    EXPECT_EQ(s.eventLines(), c.sent);
    EXPECT_EQ(s.board->ChSüreDoldu, c.flagAfter);
}

// The smaller distance wins and 0 means none, so 3 against 5 and 2 against 0 are both reported by
// this player. When the opponent is ahead nothing is sent. Equal values, 0 and 0 included, send a
// draw and clear the flag. A missing entry, an entry without rank or a failed query decides
// nothing: no event, and the flag stays.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DuelTimeUps,
    ::testing::Values(
        DuelTimeUp{"OwnCloser", 3, Reply::kEntry, 5, {"chalEv challengeid=string:ch-9 kacY=int:3 kacS=int:0"}, true},
        DuelTimeUp{
            "OnlyOwnResult", 2, Reply::kEntry, 0, {"chalEv challengeid=string:ch-9 kacY=int:2 kacS=int:0"}, true},
        DuelTimeUp{"OnlyOpponentResult", 0, Reply::kEntry, 2, {}, true},
        DuelTimeUp{"OpponentCloser", 5, Reply::kEntry, 3, {}, true},
        DuelTimeUp{"Equal", 4, Reply::kEntry, 4, {"chalDraw challengeID=string:ch-9"}, false},
        DuelTimeUp{"NeitherClose", 0, Reply::kEntry, 0, {"chalDraw challengeID=string:ch-9"}, false},
        DuelTimeUp{"OpponentWithoutEntry", 3, Reply::kNoEntry, 0, {}, true},
        DuelTimeUp{"EntryWithoutRank", 3, Reply::kEntryWithoutRank, 5, {}, true},
        DuelTimeUp{"FailedQuery", 3, Reply::kFailed, 0, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Duel, ARoundFromItsStartToTheTimeUpReport) {
    Screen s(onBoard(GameType::kDuel));
    s.player->lvlTime = 60.0f;
    s.soal->challengeid = "ch-3";
    s.board->opponentid = "u_rival";
    gameManager& t = *s.board;
    // The numbers go in before the start, as a duel shows the fields as they are.
    t.r1 = 6;
    t.r2 = 1;
    t.r3 = 2;
    t.r4 = 5;
    t.r5 = 3;
    t.r6 = 90;
    t.rMain = 100;
    t.temizle();
    s.soal->düelloBaşla();
    s.drive.advance(0.2);
    EXPECT_EQ(s.text("mainNumber"), "100");
    EXPECT_EQ(s.text("timer"), "60");

    s.move("numaralar[5]", 0, "numaralar[0]");       // 96
    s.move("yedekNumaralar[0]", 0, "numaralar[3]");  // 101
    s.drive.advance(60.0);
    s.answerEntries("chalP", backend::Data{{"rank", std::int64_t{2}}, {"p", std::int64_t{4}}});
    s.drive.frames(1);
    // Each move that comes closer is reported as it is made: 96 misses 100 by 4, then 101 misses
    // it by 1. At the time-up the own 1 beats the opponent's 4, so the last event carries kacY 1.
    EXPECT_EQ(s.eventLines(), (std::vector<std::string>{"chalP p=int:4", "chalP p=int:1",
                                                        "chalEv challengeid=string:ch-3 kacY=int:1 kacS=int:0"}));
    const auto* q = s.lastEntriesQuery();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->playerId, std::optional<std::string>("u_rival"));
}

// [SECTION] practice

TEST(Practice, AHitShowsTheWonPanelAndNoLossFollows) {
    Screen s(onBoard(GameType::kPractice));
    s.board->timeLimit = 2.0f;
    hitPuzzle(s);
    begin(s);
    hit(s);
    EXPECT_TRUE(s.visible("çdSonPanel"));
    EXPECT_TRUE(s.visible("çdKazan"));
    EXPECT_FALSE(s.obj("çdKaybet")->activeSelf());
    // Twice the limit of 2 s, so a countdown that went on after the hit would have shown the loss.
    s.drive.advance(4.0);
    EXPECT_FALSE(s.obj("çdKaybet")->activeSelf());
}

TEST(Practice, TimeUpShowsTheLostPanel) {
    Screen s(onBoard(GameType::kPractice));
    s.board->timeLimit = 1.0f;
    begin(s);
    // begin has already used up the starting delay, so 1.2 s are enough for the limit of 1 s.
    s.drive.advance(1.2);
    EXPECT_TRUE(s.visible("çdSonPanel"));
    EXPECT_TRUE(s.visible("çdKaybet"));
    EXPECT_FALSE(s.obj("çdKazan")->activeSelf());
}

}  // namespace
