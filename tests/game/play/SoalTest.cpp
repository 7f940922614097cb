/*
 * Runs the start of a puzzle on a full fixture screen and checks what reaches the board, the
 * solution card, the clock and the log. A test first sets up text resources, game type, level
 * number and scripted random draws, then calls an entry point and advances the simulated time,
 * because the numbers of a loaded puzzle appear a tenth of a second after the call. The same path
 * is followed for good files, broken files, web transfers and puzzles drawn at random. Drawn
 * puzzles are checked by replaying their solution lines through the solver. The last tests enter
 * through the game modes and their buttons.
 */
#include "game/play/Soal.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/play/GameType.hpp"
#include "solver/Solver.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

// Reads the six labels, not the r fields. std::stoi throws on an empty label, so call it only once
// the puzzle is on the board.
std::vector<int> boardNumbers(const Screen& s) {
    std::vector<int> out;
    for (auto& n : s.board->numaralar) out.push_back(std::stoi(Screen::text(n)));
    return out;
}

// Empty lines are kept, so an index here is the index of the text on the solution card.
std::vector<std::string> solutionLines(const Screen& s) {
    std::vector<std::string> out;
    for (auto& line : s.player->çözümTexts) out.push_back(Screen::text(line));
    return out;
}

// The solution lines of a drawn puzzle replayed from the board's numbers: the value they reach and
// the distance the last line names (" (3 y.)" after a close result; 0 for an exact one). None when
// a line is not a playable move line.
struct Replayed {
    std::int32_t value;
    int distance;
};
std::optional<Replayed> replayLines(const Screen& s) {
    std::vector<solver::Move> moves;
    int distance = 0;
    for (std::string line : solutionLines(s)) {
        if (line.empty()) continue;
        // In "97 x 6 = 582 (417 y.)" the part from " (" on is the distance note. It must end in "
        // y.)", and it is cut off before parsing because parseMove gets the bare move.
        if (const auto open = line.find(" ("); open != std::string::npos) {
            if (line.size() < open + 6 || line.compare(line.size() - 4, 4, " y.)") != 0) return std::nullopt;
            // std::stoi stops at the first character that is not a digit, so "417 y.)" gives 417.
            distance = std::stoi(line.substr(open + 2));
            line = line.substr(0, open);
        }
        const auto m = solver::parseMove(line);
        if (!m) return std::nullopt;
        moves.push_back(*m);
    }
    // A card with nothing but empty lines counts as no solution, so a test cannot pass on a blank
    // card.
    if (moves.empty()) return std::nullopt;
    // Taken from the fields r1 to r6, so the replay starts from the numbers the puzzle holds,
    // whatever the labels show.
    const std::vector<std::int32_t> numbers = {s.board->r1, s.board->r2, s.board->r3,
                                               s.board->r4, s.board->r5, s.board->r6};
    // The replay fails when a move does not follow from the numbers left, so a result proves that
    // the lines can be played in their order.
    const auto v = solver::replayMoves(numbers, moves, solver::Rules::board);
    if (!v) return std::nullopt;
    return Replayed{*v, distance};
}

int introCount(Screen& s) { return static_cast<int>(s.rt.findGameObjectsWithTag("GirişClone").size()); }

// ---- puzzle files -----------------------------------------------------------------------------

TEST(Soal, PuzzleFromAFileShowsTheDrawnEntryAndItsSolutionAfterATenthOfASecond) {
    for (int gameType : {GameType::kLevelPath, GameType::kTimedSeries, GameType::kPractice}) {
        SCOPED_TRACE("game type " + std::to_string(gameType));
        Screen s;
        s.putPuzzleFile("12");
        s.player->gameType = gameType;
        s.soal->levelNo = 12;
        // Values in next are handed out in order to the coming draws; here the entry index becomes
        // 6.
        s.random->next = {6};
        s.call(s.soal, &Soal::SoalBegin);
        EXPECT_EQ(Screen::text(s.board->mainNumber), "") << "nothing on the board before 0.1 s";
        s.drive.advance(0.1);
        EXPECT_EQ(s.soal->numberSoal, 6);
        EXPECT_EQ(boardNumbers(s), (std::vector<int>{1, 2, 3, 4, 5, 1205}));
        // In the fixture's files the target is 100 times the file number plus the entry index, so
        // file 12, entry 6 gives 1206. A target therefore tells which file and entry were played.
        EXPECT_EQ(Screen::text(s.board->mainNumber), "1206");
        // The fixture's solution lines read file, entry, line, so text from another file or entry
        // would show up here.
        EXPECT_EQ(solutionLines(s), (std::vector<std::string>{"12.6.1", "12.6.2", "12.6.3", "12.6.4", "12.6.5"}));
        EXPECT_EQ(introCount(s), 1);
    }
}

// A line's value may be text, a number, an empty string, absent or null; the last three all end up
// as an empty line and none of them makes the file invalid.
TEST(Soal, SolutionLinesShowEveryValueAsTextAndAMissingOneAsEmpty) {
    Screen s;
    nlohmann::json f = nlohmann::json::parse(Screen::puzzleFileText("3", 10, 300));
    // Every entry gets the same change, so the test holds for whichever entry is drawn and needs
    // no scripted draw.
    for (auto& e : f["data"]) {
        e["s1"] = "9 x 8 = 72";
        e["s2"] = 42;
        e["s3"] = "";
        e.erase("s4");
        e["s5"] = nullptr;
    }
    s.putText("3", f.dump());
    s.player->gameType = GameType::kPractice;
    s.soal->levelNo = 3;
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    EXPECT_EQ(solutionLines(s), (std::vector<std::string>{"9 x 8 = 72", "42", "", "", ""}));
    // Hiding happens when the solution panel opens, so the panel has to be opened before
    // visibility is checked.
    s.call(s.board, &gameManager::çözümPanelAç);
    EXPECT_TRUE(Screen::shown(s.player->çözümTexts[0]));
    EXPECT_TRUE(Screen::shown(s.player->çözümTexts[1]));
    EXPECT_FALSE(Screen::shown(s.player->çözümTexts[2])) << "an empty line is hidden";
}

// Three hundred starts in a row on one screen, so each draw is compared with the one before it and
// the excluded entry keeps changing.
TEST(Soal, TheDrawNeverRepeatsThePreviousEntryAndReachesEveryOther) {
    Screen s;
    s.putPuzzleFile("1");
    s.player->gameType = GameType::kPractice;
    s.soal->levelNo = 1;
    std::set<int> seen;
    // No entry has index -1, so the first round passes the comparison.
    int previous = -1;
    for (int i = 0; i < 300; ++i) {
        s.call(s.soal, &Soal::SoalBegin);
        s.drive.advance(0.1);
        // Fatal, so one repeat ends the test instead of flooding the output.
        ASSERT_NE(s.soal->numberSoal, previous) << "puzzle " << i;
        EXPECT_EQ(Screen::text(s.board->mainNumber), std::to_string(100 + s.soal->numberSoal));
        previous = s.soal->numberSoal;
        seen.insert(previous);
    }
    // All ten entries must turn up, the first and the last included; a draw range that is one too
    // short would leave out entry 9.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// The redraw has to be a loop: with 4 as the previous entry, three draws of 4 are rejected in turn
// and the fourth, 2, is taken. A single retry would leave 4 in place.
TEST(Soal, ADrawEqualToThePreviousEntryIsDrawnAgain) {
    Screen s;
    s.putPuzzleFile("1");
    s.player->gameType = GameType::kPractice;
    s.soal->levelNo = 1;
    // Set by hand in place of a puzzle played before.
    s.soal->eskiRnd = 4;
    s.random->next = {4, 4, 4, 2};
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    EXPECT_EQ(s.soal->numberSoal, 2);
    EXPECT_EQ(s.soal->eskiRnd, 2);
    EXPECT_EQ(Screen::text(s.board->mainNumber), "102");
}

// The delayed draw and the display are separate steps. The draw still runs and records entry 3,
// but without the pending flag neither the target nor the intro appears.
TEST(Soal, WithoutAPendingStartTheDrawOnlyRemembersTheEntry) {
    Screen s;
    s.putPuzzleFile("1");
    s.player->gameType = GameType::kPractice;
    s.soal->levelNo = 1;
    s.random->next = {3};
    s.call(s.soal, &Soal::SoalBegin);
    // Must come after SoalBegin and before the tenth of a second is over, while the start is still
    // waiting.
    s.soal->nextSoal = false;  // e.g. the answer-choice round took the load
    s.drive.advance(0.1);
    EXPECT_EQ(s.soal->eskiRnd, 3);
    EXPECT_EQ(Screen::text(s.board->mainNumber), "");
    EXPECT_EQ(introCount(s), 0);
}

TEST(Soal, SadeceJsonStartsTheNextPuzzleFromTheFileAlreadyLoaded) {
    Screen s;
    s.putPuzzleFile("2");
    s.player->gameType = GameType::kPractice;
    s.soal->levelNo = 2;
    // One value for each start: entry 1 for SoalBegin, then entry 8 for sadeceJson.
    s.random->next = {1, 8};
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    s.soal->levelNo = 9;  // not loaded: sadeceJson does not load a resource
    s.call(s.soal, &Soal::sadeceJson);
    s.drive.advance(0.1);
    // File 2, entry 8. Had the new level number been used, there would have been no file 9 to
    // read.
    EXPECT_EQ(Screen::text(s.board->mainNumber), "208");
}

// ---- broken puzzle files and web transfers ---------------------------------------------------

std::string withEntry(int entries, const std::function<void(nlohmann::json&)>& change) {
    // Builds a file that is valid but for entry 3. Pass at least 4 entries: indexing a JSON array
    // past its end through a non-const reference appends null elements instead of failing.
    nlohmann::json f = nlohmann::json::parse(Screen::puzzleFileText("11", entries, 1100));
    change(f["data"][3]);
    return f.dump();
}

// Each kind of damage must give its own message, exactly once, and leave a complete playable
// round: numbers within the drawing ranges, a solution that replays and a running clock.
TEST(Soal, ABrokenPuzzleFileIsLoggedOnceAndTheRoundGoesOnWithADrawnPuzzle) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // nullopt: no such resource
        const char* logged;
    };
    // The entry draw is not scripted, yet the damage in entry 3 must be reported each time, so the
    // whole file has to be checked on loading and not just the entry that is played. The value for
    // r6, 4294967296, is 2 to the power 32 and so beyond 32 bits.
    const Case cases[] = {
        {"missing", std::nullopt, "Puzzle file 11: missing; drawing the puzzle instead"},
        {"not JSON", std::string("{\"data\": [1, 2"), "Puzzle file 11: not JSON; drawing the puzzle instead"},
        {"no data", std::string("{\"daten\": []}"), "Puzzle file 11: no \"data\" array; drawing the puzzle instead"},
        {"nine entries", Screen::puzzleFileText("11", 9, 1100),
         "Puzzle file 11: holds 9 entries, needs at least 10; drawing the puzzle instead"},
        {"number as text", withEntry(10, [](nlohmann::json& e) { e["r3"] = "3"; }),
         "Puzzle file 11: entry 3: \"r3\" is not an integer; drawing the puzzle instead"},
        {"fraction", withEntry(10, [](nlohmann::json& e) { e["rMain"] = 120.5; }),
         "Puzzle file 11: entry 3: \"rMain\" is not an integer; drawing the puzzle instead"},
        {"too large", withEntry(10, [](nlohmann::json& e) { e["r6"] = 4294967296LL; }),
         "Puzzle file 11: entry 3: \"r6\" is not a 32-bit integer; drawing the puzzle instead"},
        {"missing key", withEntry(10, [](nlohmann::json& e) { e.erase("r1"); }),
         "Puzzle file 11: entry 3 has no \"r1\"; drawing the puzzle instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        if (c.text) s.putText("11", *c.text);
        // Old text on the card shows whether the fallback writes its own lines: "old line" left
        // behind is no move, so replayLines would return nothing.
        for (auto& line : s.player->çözümTexts) line->getComponent<engine::Text>()->text = "old line";
        s.player->gameType = GameType::kLevelPath;
        s.player->lvlTime = 90;
        s.soal->levelNo = 11;
        s.call(s.soal, &Soal::SoalBegin);
        s.call(s.board, &gameManager::timerBegin);
        // Long enough for both the delayed puzzle start and the delayed countdown, each a tenth of
        // a second.
        s.drive.advance(0.2);

        EXPECT_EQ(s.logs->count("Puzzle file 11"), 1u);
        EXPECT_TRUE(s.logs->contains(c.logged));
        const auto n = boardNumbers(s);
        // The same ranges as for a puzzle of the five-puzzle series: 1 to 9, then 20 to 98, with a
        // target from 110 to 999.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(n[i] >= 1 && n[i] <= 9) << n[i];
        EXPECT_TRUE(n[5] >= 20 && n[5] <= 98) << n[5];
        const int target = std::stoi(Screen::text(s.board->mainNumber));
        EXPECT_TRUE(target >= 110 && target <= 999) << target;
        const auto solution = replayLines(s);
        ASSERT_TRUE(solution) << "the solver's solution of the drawn puzzle: "
                              << ::testing::PrintToString(solutionLines(s));
        // Holds for exact and close results alike: an exact solution has no note and distance 0,
        // while one that reaches 582 for target 999 must say 417.
        EXPECT_EQ(std::abs(solution->value - target), solution->distance);
        const float left = s.board->timeLimit;
        s.drive.advance(1.0);
        EXPECT_LT(s.board->timeLimit, left) << "the countdown runs";
    }
}

// The level number stays 11 throughout while the text behind it changes twice, so a parsed file
// may not be reused on the strength of its name alone, and an earlier refusal may not stick to it.
TEST(Soal, AFileIsReadAgainWhenItsTextChangesBetweenLoads) {
    Screen s;
    s.player->gameType = GameType::kLevelPath;
    s.soal->levelNo = 11;
    // Valid JSON without a "data" array, so this load is refused and logged.
    s.putText("11", "{}");
    s.random->next = {1};
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    ASSERT_EQ(s.logs->count("Puzzle file 11"), 1u);
    s.putPuzzleFile("11");
    s.random->next = {2};
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    EXPECT_EQ(Screen::text(s.board->mainNumber), "1102");
    s.putText("11", Screen::puzzleFileText("11", 10, 5500));
    s.random->next = {3};
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    EXPECT_EQ(Screen::text(s.board->mainNumber), "5503");
    // Still the one message from the first load; the two good texts add none.
    EXPECT_EQ(s.logs->count("Puzzle file 11"), 1u);
}

// A practice puzzle from the shipped file 5 with `address` as the puzzle file's web address
// (`draw`: the entry drawn, when the test needs one).
void startWithAddress(Screen& s, const std::string& address, std::optional<int> draw = std::nullopt) {
    s.putPuzzleFile("5");
    // The address has to be in place before SoalBegin, which sends the request.
    s.soal->filePath = address;
    s.player->gameType = GameType::kPractice;
    s.soal->levelNo = 5;
    if (draw) s.random->next = {*draw};
    s.call(s.soal, &Soal::SoalBegin);
}

// With an address set, the start waits for the transfer instead of the usual tenth of a second,
// and the received text then takes the place of file 5.
TEST(Soal, APuzzleFileAtTheWebAddressReplacesTheShippedOne) {
    Screen s;
    startWithAddress(s, "http://127.0.0.1:9/puzzles.json", 2);
    // Checked before any time passes: the request goes out during the call itself.
    ASSERT_EQ(s.web->requests().size(), 1u);
    EXPECT_EQ(s.web->requests()[0].url, "http://127.0.0.1:9/puzzles.json");
    // Five times the usual delay, so an empty board means the start really is held back.
    s.drive.advance(0.5);
    EXPECT_EQ(Screen::text(s.board->mainNumber), "") << "the puzzle waits for the transfer";
    ASSERT_TRUE(s.web->succeed(s.soal->filePath, Screen::puzzleFileText("web", 10, 7000)));
    s.drive.advance(0.2);
    // Entry 2 of the received text, whose targets begin at 7000; file 5 would have given 502.
    EXPECT_EQ(Screen::text(s.board->mainNumber), "7002");
    EXPECT_EQ(Screen::text(s.player->çözümTexts[0]), "web.2.1");
}

// A transfer that fails falls back to the shipped file, with the entry draw still to come: file 5,
// entry 7 gives 507.
TEST(Soal, AFailedTransferIsLoggedAndTheShippedFileIsPlayed) {
    Screen s;
    startWithAddress(s, "https://127.0.0.1:9/puzzles.json", 7);
    ASSERT_TRUE(s.web->fail(s.soal->filePath, "connection refused"));
    s.drive.advance(0.2);
    EXPECT_TRUE(
        s.logs->contains("Puzzle file https://127.0.0.1:9/puzzles.json: web transfer failed "
                         "(connection refused); using puzzle file 5"));
    EXPECT_EQ(Screen::text(s.board->mainNumber), "507");
}

// A transfer that succeeds with an unusable body takes the other fallback: the puzzle is drawn,
// and file 5 is not tried.
TEST(Soal, ATransferThatIsNotAPuzzleFileFallsBackToADrawnPuzzle) {
    Screen s;
    startWithAddress(s, "http://127.0.0.1:9/puzzles.json");
    ASSERT_TRUE(s.web->succeed(s.soal->filePath, "<html>Not here</html>"));
    s.drive.advance(0.2);
    EXPECT_TRUE(s.logs->contains("Puzzle file http://127.0.0.1:9/puzzles.json: not JSON; drawing the puzzle instead"));
    const int target = std::stoi(Screen::text(s.board->mainNumber));
    // The targets of file 5, 500 to 509, would fit this range too, so it is the log line that
    // tells the two fallbacks apart.
    EXPECT_TRUE(target >= 110 && target <= 999) << target;
}

TEST(Soal, AnAddressWithoutSchemeIsNotFetched) {
    Screen s;
    startWithAddress(s, "puzzles.json");
    // The usual tenth of a second is enough, since there is no transfer to wait for.
    s.drive.advance(0.1);
    EXPECT_TRUE(s.web->requests().empty());
    EXPECT_NE(Screen::text(s.board->mainNumber), "");
}

// ---- drawn puzzles -----------------------------------------------------------------------------

TEST(Soal, FivePuzzleSeriesDrawsEachNumberFromItsOwnRange) {
    Screen s;
    s.putPuzzleFile("1");
    s.soal->levelNo = 1;
    s.player->gameType = GameType::kFiveSeries;
    for (auto& line : s.player->çözümTexts) line->getComponent<engine::Text>()->text = "kept";
    // Extremes for r1 to r6 and, at index 6, the target. They start beyond any value that can be
    // drawn, so the first puzzle replaces them all.
    int lowest[7], highest[7];
    for (int k = 0; k < 7; ++k) {
        lowest[k] = 1 << 30;
        highest[k] = -1;
    }
    for (int i = 0; i < 400; ++i) {
        // Keeps only the draws of the current puzzle, so the list can be read from its end.
        s.random->asked.clear();
        s.call(s.soal, &Soal::SoalBegin);
        s.drive.advance(0.1);
        const int v[7] = {s.board->r1, s.board->r2, s.board->r3, s.board->r4, s.board->r5, s.board->r6, s.board->rMain};
        for (int k = 0; k < 7; ++k) {
            lowest[k] = std::min(lowest[k], v[k]);
            highest[k] = std::max(highest[k], v[k]);
        }
    }
    // Draw order and ranges: the entry index, then r1 ... r5, r6, rMain.
    const std::vector<std::pair<int, int>> expected{{0, 10}, {1, 10}, {1, 10},  {1, 10},
                                                    {1, 10}, {1, 10}, {20, 99}, {110, 1000}};
    // Taken from the end because an entry index equal to the previous one is drawn again, which
    // puts extra {0, 10} draws in front.
    std::vector<std::pair<int, int>> last(s.random->asked.end() - 8, s.random->asked.end());
    EXPECT_EQ(last, expected);
    // The second number of a range is exclusive: {1, 10} gives 1 to 9 and {20, 99} gives 20 to 98.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(lowest[k], 1);
        EXPECT_EQ(highest[k], 9);
    }
    EXPECT_EQ(lowest[5], 20);
    EXPECT_EQ(highest[5], 98);
    // Bounds only, because 400 puzzles cannot cover the 890 possible targets and the extremes need
    // not turn up.
    EXPECT_GE(lowest[6], 110);
    EXPECT_LE(highest[6], 999);
    EXPECT_NE(solutionLines(s), std::vector<std::string>(5, "kept")) << "a drawn puzzle writes its own lines";
}

// One scripted puzzle and how near the solver can get to its target; distance 0 means the target
// can be reached exactly.
struct Drawn {
    const char* name;
    std::vector<int> small;  // r1 ... r5
    int large;
    int target;
    int distance;  // of the best result the solver finds
};

class DrawnSolutions : public ::testing::TestWithParam<Drawn> {};
// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const Drawn& c, std::ostream* os) { *os << c.name; }

// A drawn puzzle has no lines in a file: the solution card shows the solver's best, never the
// lines of the puzzle before it.
TEST_P(DrawnSolutions, TheSolutionCardShowsTheSolversBestSolution) {
    const Drawn& c = GetParam();
    Screen s;
    s.putPuzzleFile("2");
    s.player->gameType = GameType::kPractice;
    s.soal->levelNo = 2;
    // A file puzzle is played first so that the card holds lines beginning with "2." that the
    // drawn puzzle has to replace.
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    ASSERT_EQ(solutionLines(s)[0].substr(0, 2), "2.");  // the file's own lines

    // Scripts are keyed by the range asked for, so small numbers, large number and target can be
    // set apart from each other, and the entry draw from {0, 10} stays unscripted. The ranges must
    // match those of the code exactly.
    s.random->script(1, 10, c.small);
    s.random->script(20, 99, {c.large});
    s.random->script(110, 1000, {c.target});
    s.call(s.soal, &Soal::beşSoruSoalBaşla);
    s.drive.advance(0.2);
    ASSERT_EQ(Screen::text(s.board->mainNumber), std::to_string(c.target));
    for (const std::string& line : solutionLines(s)) EXPECT_NE(line.substr(0, 2), "2.") << line;
    const auto solution = replayLines(s);
    ASSERT_TRUE(solution) << ::testing::PrintToString(solutionLines(s));
    // The distance is checked twice: as the card names it, and on the next line as the replayed
    // moves give it.
    EXPECT_EQ(solution->distance, c.distance);
    EXPECT_EQ(std::abs(solution->value - c.target), c.distance);

    s.press("çözümButton");
    EXPECT_TRUE(s.visible("çözümPanel"));
    EXPECT_TRUE(s.visible("çözümTexts[0]"));
}

// Exact: 98 + 9 + 3 = 110. Closest: the five ones make 2 and 3, and 97 x 2 x 3 = 582 misses 999 by
// 417. That takes five moves, which fills all five lines of the card.
INSTANTIATE_TEST_SUITE_P(Drawn, DrawnSolutions,
                         ::testing::Values(Drawn{"Exact", {9, 3, 1, 1, 1}, 98, 110, 0},
                                           Drawn{"Closest", {1, 1, 1, 1, 1}, 97, 999, 417}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- clean-up ------------------------------------------------------------------------------------

TEST(Soal, APuzzleStartRemovesTheAnswerChoicesAndThePreviousIntro) {
    Screen s;
    s.putPuzzleFile("1");
    s.player->gameType = GameType::kPractice;
    s.soal->levelNo = 1;
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    ASSERT_EQ(introCount(s), 1);
    // The reference turns false once its object is destroyed, so it tells the old intro from the
    // new one that carries the same tag.
    const engine::ObjectRef firstIntro = s.rt.findWithTag("GirişClone");
    std::vector<engine::ObjectRef> choices;
    // The names differ and the tag is shared, so the removal has to go by tag and take every
    // match, not just the first.
    for (int i = 0; i < 3; ++i) {
        auto& c = s.rt.createObject("JawabanSalah" + std::to_string(i));
        c.setTag("Jawaban");
        choices.push_back(c.ref());
    }
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    for (auto& c : choices) EXPECT_FALSE(c) << "answer choices are destroyed";
    EXPECT_FALSE(firstIntro) << "the previous intro is destroyed";
    // Exactly one again: the old intro is gone and the second start has made its own.
    EXPECT_EQ(introCount(s), 1);
}

// The two removals differ in timing. Code that runs in the same frame no longer finds the choices,
// but still finds the intro until the frame has ended.
TEST(Soal, ClearingTheChoicesIsImmediateAndRemovingTheIntroWaitsForTheFrameEnd) {
    Screen s;
    auto& c = s.rt.createObject("JawabanBenar");
    c.setTag("Jawaban");
    const engine::ObjectRef choice = c.ref();
    auto& i = s.rt.createObject("soruPanel");
    i.setTag("GirişClone");
    const engine::ObjectRef intro = i.ref();
    s.call(s.soal, &Soal::şıkYoket);
    EXPECT_FALSE(choice);
    s.call(s.soal, &Soal::soruDest);
    EXPECT_TRUE(intro);
    s.drive.frames(1);
    EXPECT_FALSE(intro);
    s.call(s.soal, &Soal::soruDest);  // nothing left: nothing happens
    EXPECT_EQ(introCount(s), 0);
}

// ---- mode entry points -----------------------------------------------------------------------

TEST(Soal, FivePuzzleSeriesStartsWithPuzzleOneAndThirtySeconds) {
    Screen s;
    s.putPuzzleFile("1");
    s.soal->levelNo = 1;
    // Leftovers of an earlier series, there to prove that the start resets both counters.
    s.board->beşSoruPuan = 450;
    s.player->kaçYaklaşık = 3;
    s.call(s.soal, &Soal::beşSoruSoalBaşla);
    EXPECT_EQ(s.player->gameType, GameType::kFiveSeries);
    EXPECT_EQ(s.board->beşSoruPuan, 0);
    EXPECT_EQ(s.player->kaçıncıSoru, 2) << "holds the next puzzle's number while puzzle 1 runs";
    EXPECT_EQ(Screen::text(s.board->levelText), "1. Soru");
    EXPECT_FALSE(Screen::shown(s.board->Açıl1));
    EXPECT_TRUE(Screen::shown(s.board->Açıl2));
    EXPECT_EQ(Screen::text(s.board->açılT2), "-");
    EXPECT_EQ(s.player->kaçYaklaşık, 0);
    // Just past the tenth of a second after which puzzle and countdown begin, so the clock still
    // shows its full 30.
    s.drive.advance(0.12);
    EXPECT_EQ(s.board->zamansayaç, 30);
    EXPECT_TRUE(Screen::shown(s.board->timer));
    EXPECT_NE(Screen::text(s.board->mainNumber), "");
    s.drive.advance(1.0);
    EXPECT_EQ(s.board->zamansayaç, 29);

    // The second puzzle goes through beşSoruSoal, which moves the series on; beşSoruSoalBaşla
    // would begin again at puzzle 1.
    s.call(s.soal, &Soal::beşSoruSoal);
    EXPECT_EQ(Screen::text(s.board->levelText), "2. Soru");
    EXPECT_EQ(s.player->kaçıncıSoru, 3);
    s.drive.advance(0.12);
    EXPECT_EQ(s.board->zamansayaç, 30) << "every puzzle of the series has 30 s";
}

// The level number, the counter and the used flag are set to leftover values first. The start must
// put all three back, or the series would begin in file 7.
TEST(Soal, TimedSeriesStartsFromFileOneWithAHundredSeconds) {
    Screen s;
    s.putPuzzleFile("1");
    s.soal->levelNo = 7;
    s.board->üçyüzSnKullanildi = true;
    s.board->üçyüzSnSayaç = 5;
    s.random->next = {4};
    s.call(s.soal, &Soal::üçyüzSnBaşla);
    EXPECT_EQ(s.player->gameType, GameType::kTimedSeries);
    EXPECT_FALSE(s.board->üçyüzSnKullanildi);
    EXPECT_TRUE(Screen::shown(s.board->Açıl1));
    EXPECT_FALSE(Screen::shown(s.board->Açıl2));
    EXPECT_EQ(s.player->kaçıncıSoru, 1);
    EXPECT_EQ(s.board->üçyüzSnSayaç, 1);
    EXPECT_EQ(Screen::text(s.board->açılT1), "1. soru");
    EXPECT_EQ(s.soal->levelNo, 1);
    s.drive.advance(0.12);
    EXPECT_EQ(s.board->zamansayaç, 100);
    // File 1, entry 4, which confirms that the reset level number is the one used for loading.
    EXPECT_EQ(Screen::text(s.board->mainNumber), "104");
}

// The caller fills in the r fields beforehand. They are shown within the call, without the delay
// of a loaded puzzle; only the clock, which takes its 60 s from lvlTime, starts a tenth later.
TEST(Soal, DuelStartShowsTheNumbersOnTheBoardAndRunsTheDuelClock) {
    Screen s;
    s.player->gameType = GameType::kDuel;
    s.player->lvlTime = 60;
    s.board->r1 = 3;
    s.board->r2 = 1;
    s.board->r3 = 4;
    s.board->r4 = 1;
    s.board->r5 = 5;
    s.board->r6 = 92;
    s.board->rMain = 653;
    s.call(s.soal, &Soal::düelloBaşla);
    EXPECT_EQ(boardNumbers(s), (std::vector<int>{3, 1, 4, 1, 5, 92}));
    EXPECT_EQ(Screen::text(s.board->mainNumber), "653");
    s.drive.advance(0.12);
    EXPECT_EQ(s.board->zamansayaç, 60);
}

// Both players need the same numbers, so a start in a duel may not overwrite them. File 1 would
// give a target from 100 to 109, and 321 shows that it was not applied.
TEST(Soal, APuzzleStartInADuelKeepsTheNumbersOnTheBoard) {
    Screen s;
    s.putPuzzleFile("1");
    s.soal->levelNo = 1;
    s.player->gameType = GameType::kDuel;
    s.board->r1 = 7;
    s.board->r6 = 50;
    s.board->rMain = 321;
    s.call(s.soal, &Soal::SoalBegin);
    s.drive.advance(0.1);
    EXPECT_EQ(Screen::text(s.board->mainNumber), "321");
    EXPECT_EQ(Screen::text(s.board->numaralar[0]), "7");
}

TEST(Soal, PracticeDifficultiesSetTheClockTheTextsAndTheFileRange) {
    struct Case {
        const char* button;
        int clock;
        const char* name;
        const char* time;
        std::pair<int, int> files;  // drawn from [first, last + 1)
    };
    // The clock runs 5 s longer than the text says, for example 65 s for "60 Sn.". The three file
    // ranges meet without overlapping and together cover files 1 to 9.
    const Case cases[] = {
        {"kolay", 65, "Kolay", "60 Sn.", {1, 4}},
        {"normal", 35, "Normal", "30 Sn.", {4, 7}},
        {"zor", 25, "Zor", "20 Sn.", {7, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The same names and times are expected for all three scene numbers: these texts do not
        // change with the screen's language.
        for (int sceneNo : {0, 1, 2}) {
            support::ScreenOptions o;
            o.sceneNo = sceneNo;
            Screen s(o);
            for (int f = 1; f <= 9; ++f) s.putPuzzleFile(std::to_string(f));
            // Switched off first, so the later check proves that the button press shows the board.
            s.boardPanel->setActive(false);
            s.random->asked.clear();
            s.press(s.practiceButton(c.button));
            ASSERT_FALSE(s.random->asked.empty());
            // The file must be the first thing drawn, since the entry draw depends on the file
            // that is loaded.
            EXPECT_EQ(s.random->asked.front(), c.files);
            EXPECT_GE(s.soal->levelNo, c.files.first);
            EXPECT_LT(s.soal->levelNo, c.files.second);
            EXPECT_EQ(Screen::text(s.practice->zorluk), c.name);
            EXPECT_EQ(Screen::text(s.practice->süre), c.time);
            EXPECT_EQ(s.player->gameType, GameType::kPractice);
            EXPECT_TRUE(Screen::shown(s.boardPanel));
            EXPECT_TRUE(Screen::shown(s.practice->cdBaşlıyor));
            EXPECT_FALSE(Screen::shown(s.practice->çdPanel));
            s.drive.advance(0.12);
            EXPECT_EQ(s.board->zamansayaç, c.clock);
            // Files 1 to 9 have targets from 100 to 909, so the first digit is the file number.
            EXPECT_EQ(Screen::text(s.board->mainNumber).substr(0, 1), std::to_string(s.soal->levelNo))
                << "the puzzle comes from the drawn file";
            // 0.12 + 5.78 = 5.9 s, just before the overlay goes; the next 0.2 s lead to 6.1 s,
            // just after.
            s.drive.advance(5.78);
            EXPECT_TRUE(Screen::shown(s.practice->cdBaşlıyor));
            s.drive.advance(0.2);
            EXPECT_FALSE(Screen::shown(s.practice->cdBaşlıyor)) << "the overlay covers the first 6 s";
        }
    }
}

TEST(Soal, AHitInPracticeShowsTheWonPanelAndTheTimeUpTheLostOne) {
    Screen s;
    for (int f = 1; f <= 9; ++f) s.putPuzzleFile(std::to_string(f));
    s.press(s.practiceButton("zor"));
    s.drive.advance(0.2);
    ASSERT_TRUE(s.solve());
    EXPECT_TRUE(Screen::shown(s.board->çdSonPanel));
    EXPECT_TRUE(Screen::shown(s.board->çdKazan));
    // "zor" gives 25 s, so 30 s would have run out if the hit had not stopped the clock.
    s.drive.advance(30);
    EXPECT_FALSE(Screen::shown(s.board->çdKaybet)) << "the stopped clock never times out";

    s.call(s.board, &gameManager::temizle);
    s.press(s.panels.practiceResult.again);  // back to the practice panel
    s.press(s.practiceButton("kolay"));
    // Past the 65 s of "kolay" and the tenth of a second before they start.
    s.drive.advance(66);
    EXPECT_TRUE(Screen::shown(s.board->çdSonPanel));
    EXPECT_TRUE(Screen::shown(s.board->çdKaybet));
    // This panel was shown by the first round, so the loss has to leave it hidden again.
    EXPECT_FALSE(Screen::shown(s.board->çdKazan));
}

// The limit keeps its fraction while the whole seconds are cut off: 37.6 gives 37, where the
// rounding of the running countdown would give 38.
TEST(Soal, TimerBeginPutsTheLevelTimeOnTheBoardWithoutItsFraction) {
    Screen s;
    s.player->lvlTime = 37.6f;
    s.call(s.soal, &Soal::timerBegin);
    EXPECT_FLOAT_EQ(s.board->timeLimit, 37.6f);
    EXPECT_EQ(s.board->zamansayaç, 37);
}

}  // namespace
