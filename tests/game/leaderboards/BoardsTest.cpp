// The leaderboard screen: the eight board panels (what each queries, its title, tab and value),
// row filling with its separators, the player's own line, errors, replies for a board no longer
// on show, the daily boards' dates, and the titles and points views.
#include <gtest/gtest.h>

#include "tests/game/leaderboards/BoardsFixture.hpp"

namespace boards_test {
namespace {

// ---- the eight panels ---------------------------------------------------------------------------

struct PanelCase {
    const char* name;       // the component
    const char* control;    // the control that calls its Click
    const char* board;      // the short code it queries
    const char* valueName;  // the value on the right
    bool own;               // asks the player's own entry
    const char* tab;        // its tab, made not pressable ("" none)
    const char* titles[3];  // başlık in Turkish, English, Spanish ("" unchanged)
};
const PanelCase kPanels[] = {
    {"PanelAç", "genel", "en", "p", false, "", {"", "", ""}},
    {"panelAç300Sn",
     "buton300",
     "300sn",
     "p",
     true,
     "buton300",
     {"100 Saniyede En İyiler", "Bests of 100 Seconds Ch.", "Los mejores de 100 seg."}},
    {"panelAç5s",
     "buton5s",
     "5soru",
     "p",
     true,
     "buton5s",
     {"5 Soruda En İyiler", "Bests of 5 Question Ch.", "Los mejores de 5 preguntas"}},
    {"panelAçBp",
     "başarıButon",
     "bp",
     "p",
     true,
     "başarıButon",
     {"En Başarılı Oyuncular", "Best Players of The Game", "Los mejores jugadores"}},
    {"panelAçDp",
     "düelloButon",
     "dp",
     "p",
     true,
     "düelloButon",
     {"Düelloda En İyiler", "Best Players of The Duels", "Los mejores de los duelos"}},
    {"panelAçLevel",
     "levelButon",
     "levelLed",
     "lvl",
     true,
     "levelButon",
     {"En Yüksek Leveller", "Highest Level Players", "Jugadores de alto nivel"}},
    {"DailySetBoard",
     "günlükSet",
     "daily.20240301",
     "p",
     true,
     "",
     {"Günün Bulmacaları", "Daily Puzzles", "Retos del Día"}},
    {"panelAçBugün", "bugün", "day.day.20240301", "p", false, "", {"", "", ""}},
    {"panelAçDün", "dün", "day.day.20240229", "p", false, "", {"", "", ""}},
};
const char* const kTabs[] = {"levelButon", "başarıButon", "düelloButon", "buton300", "buton5s"};

TEST(BoardPanels, EachQueriesItsBoardWithItsTitleTabAndValue) {
    for (const auto& c : kPanels) {
        for (int lang = 0; lang < 3; ++lang) {
            SCOPED_TRACE(std::string(c.name) + " in language " + std::to_string(lang));
            Boards b(options(lang));
            b.s.soal->başlık->text = "before";
            b.s.press(c.control);
            ASSERT_EQ(b.dataQueries(c.board).size(), 1u);
            EXPECT_EQ(b.dataQueries(c.board)[0]->as<backend::LeaderboardDataRequest>()->entryCount, 10);
            EXPECT_EQ(b.ownQueries(c.board).size(), c.own ? 1u : 0u);
            EXPECT_EQ(Screen::text(b.s.soal->başlık), *c.titles[lang] ? c.titles[lang] : "before");
            if (*c.tab) {
                for (const char* t : kTabs) EXPECT_EQ(b.s.pressable(t), std::string(t) != c.tab) << t;
            }
            // Rows 1 to 10 filled from the reply, each with its rank's separator and the value.
            ASSERT_TRUE(b.answerTop(c.board, topEntries(10)));
            const std::string v9 = c.valueName == std::string("lvl") ? "51" : "991";
            EXPECT_EQ(b.row(1), "1.    p1");
            EXPECT_EQ(b.row(9), "9.    p9");
            EXPECT_EQ(b.row(10), "10.  p10");
            EXPECT_EQ(b.row(19), v9);
            EXPECT_EQ(b.row(11), c.valueName == std::string("lvl") ? "59" : "999");
            EXPECT_TRUE(b.logged("Found Leaderboard Data..."));
            EXPECT_TRUE(b.logged("Rank:9 Name:p9" + v9));
        }
    }
}

// A board with fewer than ten entries fills only its ranks, the others empty (none of the board
// shown before stays, the tabs' as the daily boards'); ranks outside 1 to 10 are skipped.
TEST(BoardPanels, RowsOfAShortBoard) {
    for (const char* control : {"bugün", "başarıButon"}) {
        SCOPED_TRACE(control);
        Boards b;
        b.s.soal->Text5->text = "old";
        b.s.soal->Text15->text = "old";
        b.s.press(control);
        const std::string code = control == std::string("bugün") ? "day.day.20240301" : "bp";
        auto entries = topEntries(2);
        entries.push_back(entry(11, "eleven", {{"p", I{1}}}));
        entries.push_back(entry(0, "none", {{"p", I{1}}}));
        ASSERT_TRUE(b.answerTop(code, entries));
        EXPECT_EQ(b.row(2), "2.    p2");
        EXPECT_EQ(b.row(12), "998");
        EXPECT_EQ(b.row(3), "");
        EXPECT_EQ(b.row(5), "");
        EXPECT_EQ(b.row(15), "");
    }
}

// ---- the player's own line ------------------------------------------------------------------------

TEST(BoardPanels, OwnLine) {
    struct Case {
        const char* name;
        const char* control;
        const char* board;
        std::optional<backend::Data> own;
        bool fails;
        const char* line;   // Text21 afterwards
        const char* value;  // Text22 afterwards
    };
    const Case cases[] = {
        {"ranked", "başarıButon", "bp", backend::Data{{"rank", I{3}}, {"p", I{420}}}, false, "3. oyuncu", "420"},
        {"the level board shows levels", "levelButon", "levelLed",
         backend::Data{{"rank", I{7}}, {"lvl", I{12}}, {"levelPuan", I{140}}}, false, "7. oyuncu", "12"},
        {"ranked without the value", "düelloButon", "dp", backend::Data{{"rank", I{2}}}, false, "2. oyuncu", ""},
        // Without an entry no value stands beside the line (not the one of the board before).
        {"no entry", "buton5s", "5soru", std::nullopt, false, "Henüz sıralamaya giremediniz.", ""},
        {"an entry without rank", "buton300", "300sn", backend::Data{{"p", I{5}}}, false,
         "Henüz sıralamaya giremediniz.", ""},
        {"an error changes nothing", "başarıButon", "bp", std::nullopt, true, "before", "before"},
    };
    for (const auto& c : cases) {
        for (int lang = 0; lang < 3; ++lang) {
            SCOPED_TRACE(std::string(c.name) + " in language " + std::to_string(lang));
            Boards b(options(lang));
            b.s.soal->Text21->text = "before";
            b.s.soal->Text22->text = "before";
            b.s.press(c.control);
            if (c.fails) {
                b.fake.fail(b.ownQueries(c.board).at(0)->id);
                b.s.drive.frames(1);
            } else {
                ASSERT_TRUE(b.answerOwn(c.board, c.own));
            }
            EXPECT_EQ(b.row(21), c.line) << "the name is the player's, not the reply's";
            EXPECT_EQ(b.row(22), c.value);
        }
    }
}

TEST(BoardPanels, BoardsWithoutOwnLineNeverTouchIt) {
    for (const char* control : {"genel", "bugün", "dün"}) {
        Boards b;
        b.s.soal->Text21->text = "3. oyuncu";
        b.s.soal->Text22->text = "420";
        b.s.press(control);
        EXPECT_TRUE(b.fake.unanswered().size() == 1u) << control << ": the top-10 query only";
        b.answerTop(b.fake.unanswered()[0]->as<backend::LeaderboardDataRequest>()->shortCode, topEntries(3));
        EXPECT_EQ(b.row(21), "3. oyuncu") << control;
        EXPECT_EQ(b.row(22), "420") << control;
        EXPECT_FALSE(b.s.visible("ownLine")) << control << ": not on show for a board without it";
    }
}

// ---- errors and late replies ------------------------------------------------------------------------

TEST(BoardPanels, AnErrorReplyLeavesTheScreenAsItWas) {
    Boards b;
    b.s.press("başarıButon");
    ASSERT_TRUE(b.answerTop("bp", topEntries(4)));
    ASSERT_TRUE(b.answerOwn("bp", backend::Data{{"rank", I{3}}, {"p", I{420}}}));
    b.s.press("levelButon");  // the next board: both of its queries fail
    ASSERT_TRUE(b.failTop("levelLed"));
    b.fake.fail(b.ownQueries("levelLed").at(0)->id);
    b.s.drive.frames(1);
    EXPECT_TRUE(b.logged("Error Retrieving Leaderboard Data..."));
    EXPECT_EQ(b.row(4), "4.    p4");
    EXPECT_EQ(b.row(14), "996");
    EXPECT_EQ(b.row(21), "3. oyuncu");
    EXPECT_EQ(b.row(22), "420");
}

TEST(BoardPanels, AReplyForABoardNoLongerOnShowIsDropped) {
    Boards b;
    b.s.press("başarıButon");
    b.s.press("düelloButon");
    // The points board's replies come in after the duel board was chosen: they are dropped.
    ASSERT_TRUE(b.answerTop("bp", topEntries(10)));
    ASSERT_TRUE(b.answerOwn("bp", backend::Data{{"rank", I{1}}, {"p", I{999}}}));
    EXPECT_EQ(b.row(1), "");
    EXPECT_EQ(b.row(21), "");
    EXPECT_TRUE(b.logged("no longer shown; dropped"));
    EXPECT_EQ(b.s.text("başlık"), "Düelloda En İyiler");
    // The duel board's own replies fill the screen.
    ASSERT_TRUE(b.answerTop("dp", {entry(1, "düellocu", {{"p", I{77}}})}));
    ASSERT_TRUE(b.answerOwn("dp", std::nullopt));
    EXPECT_EQ(b.row(1), "1.    düellocu");
    EXPECT_EQ(b.row(11), "77");
    EXPECT_EQ(b.row(21), "Henüz sıralamaya giremediniz.");
}

// ---- the daily boards' dates ----------------------------------------------------------------------

TEST(BoardPanels, DailyBoardsAreTheUtcDaysOfTheirCreation) {
    Boards b;                                                 // created at 00:30 UTC on 1 March 2024
    b.s.clock->set(march1At0030() + std::chrono::hours(30));  // the screen stays open past midnight
    b.s.press("dün");
    b.s.press("bugün");
    EXPECT_EQ(b.dataQueries("day.day.20240229").size(), 1u) << "yesterday of a leap year's 1 March";
    EXPECT_EQ(b.dataQueries("day.day.20240301").size(), 1u) << "the day it was created, not the clock's now";
}

// ---- the titles and points views -------------------------------------------------------------------

TEST(TitlesAndPoints, TitlesInRedFrom10000AndTheirSeparators) {
    Boards b;
    b.s.soal->başlık->text = "kept";
    b.s.soal->Text21->text = "kept";
    b.s.press("sıralamaPanel/unvan");
    EXPECT_FALSE(b.s.pressable("sıralamaPanel/unvan"));
    EXPECT_TRUE(b.s.pressable("puant"));
    std::vector<backend::LeaderboardEntry> entries;
    for (int r = 1; r <= 10; ++r)
        entries.push_back(entry(r, "o" + std::to_string(r),
                                {{"bp", I{r == 1   ? 10000
                                          : r == 2 ? 9999
                                                   : 100}},
                                 {"sev", std::string(r == 1 ? "Pirvale" : "Mosund")},
                                 {"sonUnvan", I{3}}}));
    ASSERT_TRUE(b.answerTop("basLed1", entries));
    EXPECT_EQ(b.row(1), "1.   o1");
    EXPECT_EQ(b.row(10), "10.   o10") << "three spaces for all ten in the titles view";
    EXPECT_EQ(b.row(11), "<color=red>Pirvale</color>");
    EXPECT_EQ(b.row(12), "Mosund") << "9999 is not red";
    EXPECT_TRUE(b.logged("Rank:1 Name:o110000"));

    b.s.press("puant");
    EXPECT_TRUE(b.s.pressable("sıralamaPanel/unvan"));
    EXPECT_FALSE(b.s.pressable("puant"));
    EXPECT_EQ(b.row(1), "") << "the rows are emptied before the query";
    ASSERT_TRUE(b.answerTop("basLed1", entries));
    EXPECT_EQ(b.row(9), "9.   o9");
    EXPECT_EQ(b.row(10), "10. o10");
    EXPECT_EQ(b.row(11), "10000");
    EXPECT_EQ(Screen::text(b.s.soal->başlık), "kept");
    EXPECT_EQ(b.row(21), "kept");

    // A failed query leaves the rows empty.
    b.s.press("sıralamaPanel/unvan");
    ASSERT_TRUE(b.failTop("basLed1"));
    EXPECT_EQ(b.row(1), "");
}

// ---- the screen around the panels ------------------------------------------------------------------

// The all-time board fills only the ranks it gets: the screen empties the rows of the board shown
// before, shows the board's heading instead of the tab title, and lets every tab be pressed.
TEST(BoardScreen, TheOtherBoardsShowTheirHeadingAndNoRowsOfAnother) {
    Boards b;
    b.s.press("başarıButon");
    ASSERT_TRUE(b.answerTop("bp", topEntries(10)));
    b.s.press("genel");
    EXPECT_EQ(b.row(10), "");
    EXPECT_EQ(b.s.text("boardHeading"), "Tüm Zamanların En İyileri");
    EXPECT_FALSE(b.s.visible("başlık"));
    EXPECT_TRUE(b.s.pressable("başarıButon"));
    EXPECT_FALSE(b.s.pressable("genel"));
    ASSERT_TRUE(b.answerTop("en", topEntries(2)));
    EXPECT_EQ(b.row(2), "2.    p2");
    EXPECT_EQ(b.row(3), "");
    // Back to a tab: its title again, the heading cleared by titleTemizle.
    b.s.press("levelButon");
    EXPECT_TRUE(b.s.visible("başlık"));
    EXPECT_EQ(b.s.text("boardHeading"), "");
    EXPECT_TRUE(b.s.pressable("genel"));
}

// Another player's name cannot break a row: its size tags are clamped, its closers cannot close
// the row's own markup, and it is cut to the row's width.
TEST(BoardScreen, OtherPlayersNamesAreCapped) {
    Boards b;
    b.s.press("genel");
    ASSERT_TRUE(b.answerTop("en", {entry(1, "<size=200>BÜYÜK</size></color>", {{"p", I{5}}}),
                                   entry(2, "abcdefghijklmnopqrstuvwxyz", {{"p", I{4}}})}));
    EXPECT_EQ(b.row(1), "1.    <size=30>BÜYÜK</size>");
    EXPECT_EQ(b.row(2), "2.    abcdefghijklmnop…");
}

}  // namespace
}  // namespace boards_test
