#include "game/play/levelManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/GameType.hpp"
#include "game/play/LevelData.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

bool doneMark(Screen& s, int level) { return Screen::shown(s.levelButton(level)->child(levelManager::kDoneMarkChild)); }
bool locked(Screen& s, int level) { return Screen::shown(s.levels->kilitler[static_cast<std::size_t>(level - 1)]); }
std::vector<int> shownPages(Screen& s) {
    std::vector<int> out;
    for (std::size_t p = 0; p < s.levels->levelPanels.size(); ++p)
        if (Screen::shown(s.levels->levelPanels[p])) out.push_back(static_cast<int>(p));
    return out;
}

void putLevelFiles(Screen& s) {
    for (int level = 1; level <= 50; ++level) s.putPuzzleFile(std::to_string(10 + level));
}

// ---- the map -------------------------------------------------------------------------------------

TEST(Levels, TheMapHidesItsPagesWhenItWakesSoNoLevelCanBePressedBeforeItOpens) {
    Screen s;
    putLevelFiles(s);
    EXPECT_TRUE(shownPages(s).empty());
    s.press(s.levelButton(1));
    EXPECT_FALSE(Screen::shown(s.levels->levelPanel));
    s.openMapAt(1);
    s.press(s.levelButton(1));  // in the frame the page was shown
    EXPECT_TRUE(Screen::shown(s.levels->levelPanel));
}

TEST(Levels, TheMapMarksFinishedLevelsUnlocksTheReachedOneAndShowsItsPage) {
    struct Case {
        int reached, stars;
        int page;
    };
    const Case cases[] = {{1, 1, 0}, {14, 2, 1}, {10, 1, 0}, {11, 2, 1}, {50, 5, 4}, {3, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        Screen s;
        s.player->gameType = GameType::kPractice;
        s.levels->levelPanel->setActive(true);
        s.boardPanel->setActive(false);
        s.levels->levelPanels[2]->rect.x = 300;  // left moved by a page animation
        s.levels->levelPanels[2]->rect.y = -40;
        s.player->playerLevel = c.reached;
        s.player->playerYıldız = c.stars;
        s.call(s.levels, &levelManager::levelPanelAç);

        EXPECT_EQ(s.player->gameType, GameType::kLevelPath);
        EXPECT_FALSE(Screen::shown(s.levels->levelPanel));
        EXPECT_TRUE(Screen::shown(s.boardPanel));
        for (int level = 1; level <= 50; ++level) {
            EXPECT_EQ(doneMark(s, level), level < c.reached) << "level " << level;
            EXPECT_EQ(locked(s, level), level > c.reached) << "level " << level;
        }
        EXPECT_EQ(shownPages(s), std::vector<int>{c.page});
        EXPECT_EQ(s.levels->levelPanels[2]->rect.x, 0);
        EXPECT_EQ(s.levels->levelPanels[2]->rect.y, 0);
    }
}

TEST(Levels, AMapSmallerThanTheLevelReachedShowsWhatItHas) {
    support::ScreenOptions o;
    o.levelCount = 20;
    Screen s(o);
    s.player->playerLevel = 37;
    s.player->playerYıldız = 4;
    s.call(s.levels, &levelManager::levelPanelAç);
    for (int level = 1; level <= 20; ++level) EXPECT_TRUE(doneMark(s, level)) << level;
    EXPECT_TRUE(shownPages(s).empty()) << "no page 3 on this map";
}

// ---- starting a level ------------------------------------------------------------------------------

TEST(Levels, WithoutLivesALevelButtonShowsTheNoLivesPanelAndStartsNothing) {
    for (int lives : {0, -2}) {
        Screen s;
        putLevelFiles(s);
        s.player->hak = lives;
        s.player->currentLevel = 4;
        s.openMapAt(5);
        s.press(s.levelButton(5));
        s.drive.advance(0.2);
        EXPECT_TRUE(Screen::shown(s.player->hakYokPanel));
        EXPECT_FALSE(Screen::shown(s.levels->levelPanel));
        EXPECT_EQ(s.player->currentLevel, 4);
        EXPECT_EQ(Screen::text(s.board->mainNumber), "");
    }
}

TEST(Levels, ALevelButtonStartsItsLevelWithTextsInTheScreensLanguage) {
    struct Case {
        int sceneNo;
        const char* name;
        const char* task;
        const char* banner;
    };
    const Case cases[] = {
        {0, "Level 23", "90 saniye içerisinde 3 soru", "Level 23"},
        {1, "Level 23", "3 questions in 90 seconds.", "Level 23"},
        {2, "Nivel 23", "3 preguntas en 90 segundos.", "Nivel 23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sceneNo);
        support::ScreenOptions o;
        o.sceneNo = c.sceneNo;
        Screen s(o);
        putLevelFiles(s);
        s.random->next = {4};
        s.openMapAt(23);
        s.press(s.levelButton(23));
        EXPECT_EQ(s.player->currentLevel, 23);
        EXPECT_FLOAT_EQ(s.player->lvlTime, 90.0f);
        EXPECT_EQ(s.player->soruSayıIndM, 3);
        EXPECT_EQ(s.player->soruSayıInd, 3);
        EXPECT_EQ(Screen::text(s.levels->levelText1), c.name);
        EXPECT_EQ(Screen::text(s.levels->levelText11), c.name);
        EXPECT_EQ(Screen::text(s.levels->levelText2), c.task);
        EXPECT_TRUE(Screen::shown(s.levels->levelPanel));
        EXPECT_EQ(s.levels->levelPanel->lastClip(), "animLevel3");
        EXPECT_EQ(Screen::text(s.board->açılT1), c.banner);
        EXPECT_TRUE(Screen::shown(s.board->Açıl1));
        EXPECT_EQ(s.board->Açıl1->lastClip(), "LevelAçılKapan");
        EXPECT_EQ(s.soal->levelNo, 33);
        s.drive.advance(0.1);
        EXPECT_EQ(Screen::text(s.board->mainNumber), "3304") << "entry 4 of the level's puzzle file";
        EXPECT_FALSE(Screen::shown(s.board->timer)) << "the countdown waits for its control";
        s.call(s.levels, &levelManager::levelGeri);
        EXPECT_EQ(s.levels->levelPanel->lastClip(), "animLevelGeri3");
    }
}

// The count is written for one puzzle too (no " question in 45 seconds.", no Turkish double
// space), and the noun agrees with it.
TEST(Levels, TheTaskNamesItsCountInTheRightNumber) {
    struct Case {
        int sceneNo, puzzles;
        const char* task;
    };
    const Case cases[] = {{0, 1, "45 saniye içerisinde 1 soru"}, {1, 1, "1 question in 45 seconds."},
                          {2, 1, "1 pregunta en 45 segundos."},  {0, 2, "45 saniye içerisinde 2 soru"},
                          {1, 2, "2 questions in 45 seconds."},  {2, 2, "2 preguntas en 45 segundos."}};
    for (auto [sceneNo, puzzles, task] : cases) {
        support::ScreenOptions o;
        o.sceneNo = sceneNo;
        o.puzzlesPerLevel = puzzles;
        o.secondsPerLevel = 45;
        Screen s(o);
        putLevelFiles(s);
        s.openMapAt(2);
        s.press(s.levelButton(2));
        EXPECT_EQ(Screen::text(s.levels->levelText2), task) << sceneNo;
    }
}

TEST(Levels, LevelClipsAreNumberedByThePlaceOnTheirPage) {
    const std::pair<int, const char*> cases[] = {{1, "animLevel1"},
                                                 {10, "animLevel10"},
                                                 {11, "animLevel1"},
                                                 {20, "animLevel10"},
                                                 {37, "animLevel7"},
                                                 {41, "animLevel1"},
                                                 {50, "animLevel10"},
                                                 {51, ""},
                                                 {0, ""}};
    for (auto [level, clip] : cases) {
        Screen s;
        s.levels->levelPanel->play("before");
        s.levels->LevelIndex = level;
        s.call(s.levels, &levelManager::leveliAçAnim);
        EXPECT_EQ(s.levels->levelPanel->lastClip(), clip) << "level " << level;
    }
}

// ---- next puzzle, restart, next level ---------------------------------------------------------------

TEST(Levels, AHitBeforeTheLastPuzzleLoadsTheNextEntryOfTheSameFile) {
    Screen s;
    putLevelFiles(s);
    s.random->next = {5, 5, 5, 8};
    s.openMapAt(6);
    s.press(s.levelButton(6));
    s.call(s.board, &gameManager::timerBegin);
    s.drive.advance(0.2);
    ASSERT_EQ(Screen::text(s.board->mainNumber), "1605");
    ASSERT_TRUE(s.solve());
    EXPECT_EQ(s.soal->levelNo, 16);
    EXPECT_TRUE(Screen::shown(s.board->tebrikDevamPanel));
    EXPECT_EQ(Screen::text(s.board->tebrikDevamText), "2. soru");
    EXPECT_EQ(Screen::text(s.board->mainNumber), "1608") << "never the same entry twice in a row";
}

TEST(Levels, RestartingAfterTheTimeRanOutStartsTheLevelAgainWithItsTime) {
    support::ScreenOptions o;
    o.secondsPerLevel = 20;
    Screen s(o);
    putLevelFiles(s);
    s.openMapAt(3);
    s.press(s.levelButton(3));
    s.call(s.board, &gameManager::timerBegin);
    s.drive.advance(0.2);
    ASSERT_TRUE(s.solve());  // puzzle 1 of 3
    s.drive.advance(5.6);    // the next-puzzle panel
    s.drive.advance(21);     // the rest of the level's time runs out
    ASSERT_TRUE(Screen::shown(s.board->süreDolduPanel));
    EXPECT_EQ(s.player->soruSayıInd, 3) << "the level starts again from its first puzzle";

    s.levels->levelPanel->setActive(false);
    s.player->lvlTime = 20.7f;
    s.call(s.levels, &levelManager::levellerYenidenBaşla);
    EXPECT_EQ(s.levels->süreInd, 20);
    EXPECT_FLOAT_EQ(s.board->timeLimit, 20.7f);
    EXPECT_EQ(s.board->zamansayaç, 20);
    EXPECT_TRUE(Screen::shown(s.levels->levelPanel));
    EXPECT_EQ(s.player->currentLevel, 3);
    EXPECT_EQ(s.levels->levelPanel->lastClip(), "animLevel3");
    s.drive.advance(0.1);
    EXPECT_EQ(Screen::text(s.board->mainNumber).substr(0, 2), "13");
}

TEST(Levels, TheNextLevelTakesTheSettingsOfItsOwnButton) {
    Screen s;
    putLevelFiles(s);
    auto eighth = s.levelButton(8)->getComponent<LevelData>();
    eighth->soruSayısıInd = 2;
    eighth->süreInd = 45;
    eighth->soruLevelIndex = 40;
    s.player->hak = 0;  // not tested on this path
    s.player->playerLevel = 8;
    s.player->playerYıldız = 1;
    s.player->currentLevel = 8;  // raised by finishing level 7
    s.call(s.levels, &levelManager::sonrakiLevel);
    EXPECT_EQ(s.levels->LevelIndex, 8);
    EXPECT_EQ(s.player->soruSayıInd, 2);
    EXPECT_EQ(s.player->soruSayıIndM, 2);
    EXPECT_FLOAT_EQ(s.player->lvlTime, 45.0f);
    EXPECT_EQ(s.soal->levelNo, 40);
    EXPECT_EQ(Screen::text(s.levels->levelText2), "45 saniye içerisinde 2 soru");
    EXPECT_TRUE(Screen::shown(s.levels->levelPanel));
    EXPECT_TRUE(doneMark(s, 7));
    EXPECT_FALSE(locked(s, 8));
    EXPECT_FALSE(Screen::shown(s.player->hakYokPanel));
}

TEST(Levels, AfterTheLastLevelTheNextLevelButtonShowsTheMap) {
    Screen s;
    s.player->playerLevel = 51;
    s.player->playerYıldız = 5;
    s.player->currentLevel = 51;
    s.call(s.levels, &levelManager::sonrakiLevel);
    EXPECT_TRUE(s.logs->contains("Level 51: no level button; showing the level map"));
    EXPECT_FALSE(Screen::shown(s.levels->levelPanel));
    EXPECT_EQ(shownPages(s), std::vector<int>{4});
    EXPECT_TRUE(doneMark(s, 50));
}

// ---- a whole level -------------------------------------------------------------------------------

TEST(Levels, AWholeLevelFromTheMapToTheFinishedPanel) {
    Screen s;
    putLevelFiles(s);
    s.player->hak = 4;
    s.player->düelloPuanı = 30;
    s.openMapAt(1);
    s.press(s.levelButton(1));
    s.call(s.board, &gameManager::timerBegin);  // the level panel's start control
    s.drive.advance(0.2);

    std::vector<std::string> nextLabels;
    for (int puzzle = 1; puzzle <= 3; ++puzzle) {
        SCOPED_TRACE(puzzle);
        const std::string target = Screen::text(s.board->mainNumber);
        ASSERT_EQ(target.substr(0, 2), "11") << "every puzzle comes from the level's file";
        ASSERT_TRUE(s.solve());
        if (puzzle < 3) {
            nextLabels.push_back(Screen::text(s.board->tebrikDevamText));
            EXPECT_NE(Screen::text(s.board->mainNumber), target);
            s.drive.advance(5.6);
            EXPECT_FALSE(Screen::shown(s.board->tebrikDevamPanel));
        }
    }
    EXPECT_EQ(nextLabels, (std::vector<std::string>{"2. soru", "3. soru"}));
    EXPECT_TRUE(Screen::shown(s.board->tebrikPanel));
    EXPECT_FALSE(Screen::shown(s.board->süreDolduPanel));
    EXPECT_EQ(s.player->hak, 5);
    EXPECT_EQ(Screen::text(s.player->hakPaneller[0]), "5");
    EXPECT_EQ(s.player->currentLevel, 2);
    EXPECT_EQ(s.player->playerLevel, 2);
    EXPECT_EQ(s.player->levelPuanı, 10);

    std::vector<std::string> keys;
    for (const auto& e : s.events())
        if (e.key == "addPre" || e.key == "levelLed" || e.key == "bp") keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"addPre", "levelLed", "bp"}));
    const auto addPre = s.events("addPre");
    ASSERT_EQ(addPre.size(), 1u);
    EXPECT_EQ(addPre[0].attributes, (std::vector<backend::Attribute>{{"pre", std::int32_t{1}}}));
    EXPECT_EQ(s.events("levelLed")[0].attributes,
              (std::vector<backend::Attribute>{{"lvl", std::int32_t{2}}, {"levelPuan", std::int32_t{10}}}));
    EXPECT_EQ(s.events("bp")[0].attributes, (std::vector<backend::Attribute>{{"p", std::int32_t{40}}}));

    s.drive.advance(100);
    EXPECT_FALSE(Screen::shown(s.board->süreDolduPanel)) << "a finished level never times out";
    s.call(s.levels, &levelManager::levelPanelAç);
    EXPECT_TRUE(doneMark(s, 1));
    EXPECT_FALSE(locked(s, 2));
    EXPECT_FALSE(doneMark(s, 2));
    EXPECT_TRUE(locked(s, 3));
}

}  // namespace
