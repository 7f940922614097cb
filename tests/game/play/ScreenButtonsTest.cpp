// The board's own controls pressed on the main screen as the panel builders wire them: the
// solution card and its close, the sound card, the timed series' offer, the level's retry and
// every "again".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/GameType.hpp"
#include "game/screens/Style.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

// The timed series reads files 1 to 9, and level n reads file 10 + n, which gives 11 to 60 for the
// fifty levels.
void putFiles(Screen& s) {
    for (int f = 1; f <= 9; ++f) s.putPuzzleFile(std::to_string(f));
    for (int level = 1; level <= 50; ++level) s.putPuzzleFile(std::to_string(10 + level));
}

// Every object the player sees, in the order the player draws them (later is on top).
void drawOrder(engine::GameObject& o, std::vector<const engine::GameObject*>& out) {
    // Returning here skips the children too: an inactive parent hides its whole subtree even if a
    // child is itself active.
    if (!o.activeSelf()) return;
    // The parent is recorded before its children, so children lie above it and a later sibling,
    // with its whole subtree, lies above an earlier one.
    out.push_back(&o);
    for (engine::GameObject* child : o.children())
        if (child) drawOrder(*child, out);
}
// Gives the position of an object in the drawing order across all roots, where a larger index is
// nearer the player. An object that is not drawn gets the size of the list, larger than any real
// index, so a comparison has meaning only for objects that are active at that moment.
std::size_t drawnAt(Screen& s, const engine::GameObject* o) {
    std::vector<const engine::GameObject*> order;
    for (engine::GameObject* root : s.rt.roots())
        if (root) drawOrder(*root, order);
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == o) return i;
    return order.size();
}

// [SECTION] solution card

TEST(SolutionCard, OpensOnItsButtonAboveTheIntroStripAndClosesOnItsOwn) {
    Screen s;
    putFiles(s);
    s.press(s.practiceButton("kolay"));
    s.drive.advance(0.2);
    // The strip is looked up by tag in the running scene and must be found while it is still up,
    // because the order checks below compare against it.
    const engine::ObjectRef intro = s.rt.findWithTag("GirişClone");
    ASSERT_TRUE(intro) << "the intro strip is up at the puzzle start";
    s.press("çözümButton");

    ASSERT_TRUE(s.visible("çözümPanel"));
    // Reads the text by object name and through the player's own reference, which shows that both
    // lead to the same content.
    EXPECT_EQ(s.text("çözümTexts[0]"), Screen::text(s.player->çözümTexts[0]));
    EXPECT_TRUE(s.visible("çözümTexts[0]"));
    const engine::GameObject* close = s.panels.solution.close.get();
    EXPECT_LT(drawnAt(s, intro.get()), drawnAt(s, s.panels.solution.panel.get()))
        << "the intro strip is drawn under the solution card, never over its close button";
    // The close button is checked apart from the panel, since it is the control that the strip
    // would cover.
    EXPECT_LT(drawnAt(s, intro.get()), drawnAt(s, close));

    s.press(s.panels.solution.close);
    EXPECT_FALSE(s.visible("çözümPanel"));
    EXPECT_TRUE(s.visible("HesapPanel")) << "closing the card leaves the puzzle on";
}

TEST(SolutionCard, EveryDialogOfTheBoardIsDrawnAboveTheIntroStrip) {
    Screen s;
    putFiles(s);
    s.press(s.practiceButton("kolay"));
    s.drive.advance(0.2);
    const engine::ObjectRef intro = s.rt.findWithTag("GirişClone");
    ASSERT_TRUE(intro);
    // Dialogs are opened one at a time and closed again, so each is measured alone against the
    // strip.
    for (const engine::ObjectRef& d : s.panels.board.dialogs) {
        // An inactive dialog is left out of the drawing order, so it has to be active before its
        // position is taken.
        d->setActive(true);
        EXPECT_LT(drawnAt(s, intro.get()), drawnAt(s, d.get())) << d->path();
        d->setActive(false);
    }
}

// [SECTION] sound card

TEST(SoundCard, OpensFromTheBoardMovesTheVolumesAndCloses) {
    Screen s;
    s.press(s.panels.board.soundButton);
    ASSERT_TRUE(s.visible("boardSound"));
    // The two sliders get different values, so a volume wired to the wrong slider would show up.
    s.obj("sliderSes2")->getComponent<engine::Slider>()->drag(0.4f);
    s.obj("sliderMus2")->getComponent<engine::Slider>()->drag(0.2f);
    EXPECT_EQ(s.rt.audioMixer().getFloat("vSes"), 0.4f);
    EXPECT_EQ(s.rt.audioMixer().getFloat("vMus"), 0.2f);
    // The same volume has a second slider among the settings, which has to show the value set on
    // the board.
    EXPECT_FLOAT_EQ(s.player->sliderSes->value(), 0.4f) << "the settings slider follows";
    s.press(s.panels.boardSound.close);
    EXPECT_FALSE(s.visible("boardSound"));
}

// [SECTION] timed series offer

TEST(TimedSeriesOffer, FinishEndsTheSeriesWithoutSpendingALife) {
    // One puzzle is solved first so that the end panel has a count of 1 to show, and the lives are
    // compared with their starting 3.
    Screen s;
    putFiles(s);
    s.player->hak = 3;
    s.press(s.panels.menu.timedSeries);
    s.drive.advance(0.2);
    ASSERT_TRUE(s.solve());
    // The whole 100 s passes after the solve, so the clock runs out whatever was already used.
    s.drive.advance(100.0);
    ASSERT_TRUE(s.visible("üçyüzSnDevam"));
    s.press(s.panels.timedSeries.finish);
    EXPECT_FALSE(s.visible("üçyüzSnDevam"));
    EXPECT_TRUE(s.visible("üçyüzSnSon"));
    EXPECT_EQ(s.text("üçyüzSnTexts[0]"), "1");
    EXPECT_EQ(s.player->hak, 3);
}

// Lets the clock run out, notes the target and accepts the offer: one of two lives goes, the timer
// shows 30 and the target is unchanged.
TEST(TimedSeriesOffer, ExtendBuysThirtySecondsOnTheSamePuzzle) {
    Screen s;
    putFiles(s);
    s.player->hak = 2;
    s.press(s.panels.menu.timedSeries);
    s.drive.advance(100.3);
    // Read while the offer is up, before the extension could replace the puzzle.
    const std::string target = Screen::text(s.board->mainNumber);
    s.press(s.panels.timedSeries.extend);
    s.drive.advance(0.2);
    EXPECT_EQ(s.player->hak, 1);
    EXPECT_FALSE(s.visible("üçyüzSnDevam"));
    EXPECT_EQ(s.text("timer"), "30");
    EXPECT_EQ(Screen::text(s.board->mainNumber), target);
}

// [SECTION] again and retry

TEST(Again, TheFivePuzzleSeriesEndStartsAFreshSeries) {
    // The end state is set by hand and the end step called directly, instead of playing five
    // puzzles. The counter is 6 because it already stands one past the fifth puzzle.
    Screen s;
    s.board->beşSoruPuan = 300;
    s.player->kaçıncıSoru = 6;
    s.player->gameType = GameType::kFiveSeries;
    s.call(s.board, &gameManager::beşSoruSonn);
    ASSERT_TRUE(s.visible("beşSoruSon"));
    s.press(s.panels.fiveSeries.again);
    EXPECT_FALSE(s.visible("beşSoruSon"));
    EXPECT_EQ(s.board->beşSoruPuan, 0);
    // The counter of this series runs one ahead: it holds 2 while the label shows the first
    // puzzle.
    EXPECT_EQ(s.player->kaçıncıSoru, 2);
    s.drive.advance(0.2);
    EXPECT_EQ(s.text("levelText"), "1. Soru");
    EXPECT_EQ(s.text("timer"), "30");
}

// As with the five-puzzle series, the end is reached by a direct call; here the files are needed
// because the new series reads its puzzle from them.
TEST(Again, TheTimedSeriesEndStartsAFreshSeries) {
    Screen s;
    putFiles(s);
    s.player->kaçıncıSoru = 5;
    s.player->gameType = GameType::kTimedSeries;
    s.call(s.board, &gameManager::üçyüzSnSo);
    ASSERT_TRUE(s.visible("üçyüzSnSon"));
    s.press(s.panels.timedSeries.again);
    EXPECT_FALSE(s.visible("üçyüzSnSon"));
    // Unlike the five-puzzle series, this counter matches the number on the banner.
    EXPECT_EQ(s.player->kaçıncıSoru, 1);
    s.drive.advance(0.2);
    EXPECT_EQ(s.text("açılT1"), "1. soru");
    EXPECT_EQ(s.text("timer"), "100");
    // The targets of these files begin with the file's own name, so the first character tells
    // which file was loaded.
    EXPECT_EQ(Screen::text(s.board->mainNumber).substr(0, 1), "1") << "file 1 first";
}

// Here the button does not start another puzzle: it hides the board and returns to the choice of
// difficulty.
TEST(Again, PracticeGoesBackToTheDifficulties) {
    Screen s;
    putFiles(s);
    s.press(s.panels.menu.practice);
    s.press(s.practiceButton("zor"));
    s.drive.advance(0.2);
    ASSERT_TRUE(s.solve());
    ASSERT_TRUE(s.visible("çdSonPanel"));
    s.press(s.panels.practiceResult.again);
    EXPECT_FALSE(s.visible("çdSonPanel"));
    EXPECT_FALSE(Screen::shown(s.panels.board.root));
    EXPECT_TRUE(s.visible("çdPanel"));
}

TEST(Retry, TheLevelStartsAgainFromItsFirstPuzzleWithItsWholeTime) {
    support::ScreenOptions o;
    // A short level time keeps the wait for the timeout small and gives an easily recognized value
    // to check after the retry.
    o.secondsPerLevel = 20;
    Screen s(o);
    putFiles(s);
    s.player->playerLevel = 3;
    s.press(s.panels.menu.levels);
    s.press(s.levelButton(3));
    s.press(s.panels.levelPanel.start);
    s.drive.advance(0.2);
    // Solving once moves the level past its first puzzle, so the retry has something to take back.
    ASSERT_TRUE(s.solve());
    // 5.6 s covers the 5.5 s wait after a hit, and 21 s then outlasts the level's 20 s.
    s.drive.advance(5.6 + 21.0);
    ASSERT_TRUE(s.visible("süreDolduPanel"));
    s.press(s.panels.levelResults.retry);
    EXPECT_FALSE(s.visible("süreDolduPanel"));
    // The retry only reopens the level panel; the level runs again once start is pressed.
    EXPECT_TRUE(s.visible("levelPanel"));
    EXPECT_EQ(s.player->soruSayıInd, 3);
    EXPECT_EQ(s.board->zamansayaç, 20);
    s.press(s.panels.levelPanel.start);
    s.drive.advance(0.2);
    EXPECT_EQ(s.text("timer"), "20");
    // Level 3 begins with file 13, so the target starting with 13 shows that the first puzzle is
    // back.
    EXPECT_EQ(Screen::text(s.board->mainNumber).substr(0, 2), "13");
}

}  // namespace

namespace {

using support::Screen;

// [SECTION] looks a player notices

TEST(Looks, TheCountdownWarnsInItsLastFiveSeconds) {
    Screen s(support::onBoard(GameType::kPractice));
    s.board->timeLimit = 7.0f;
    // The countdown is stopped and begun again so that it runs from the new limit of 7 s.
    s.board->timerStop();
    s.board->timerBegin();
    s.drive.advance(1.3);  // 6 shown
    auto label = s.obj("timer")->getComponent<engine::Text>();
    EXPECT_EQ(label->text, "6");
    EXPECT_EQ(label->color, screens::style::kInk);
    EXPECT_FALSE(s.playing("tick"));
    // 2.3 s of the 7 have now passed, and the remaining 4.7 s show as 5, the first value that
    // warns by color, animation and sound.
    s.drive.advance(1.0);  // 5 shown
    EXPECT_EQ(label->text, "5");
    EXPECT_EQ(label->color, screens::style::kBad);
    EXPECT_EQ(s.clip("timer"), "TimerWarn");
    EXPECT_TRUE(s.playing("tick"));
    // 8.3 s in total is past the limit, so the color has to return to normal at 0.
    s.drive.advance(6.0);  // timed out: 0 is not a warning
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(label->color, screens::style::kInk);
}

TEST(Looks, ALockedLevelShakesItsLockWhenPressed) {
    Screen s;
    s.player->playerLevel = 1;
    s.openMapAt(1);
    ASSERT_TRUE(s.visible("kilitler[4]"));
    // The lock itself takes the press: it plays its animation and the level panel stays closed.
    s.press("kilitler[4]");
    EXPECT_EQ(s.clip("kilitler[4]"), "KilitSalla");
    EXPECT_FALSE(Screen::shown(s.levels->levelPanel));
}

TEST(Looks, TheLevelPanelShowsEarnedStarsOnlyForAFinishedLevel) {
    Screen s;
    for (int level = 1; level <= 50; ++level) s.putPuzzleFile(std::to_string(10 + level));
    // Level 3 is the one to play next, so level 2 counts as finished and level 3 does not.
    s.player->playerLevel = 3;
    s.openMapAt(1);
    s.press(s.levelButton(3));
    s.drive.frames(1);
    EXPECT_EQ(s.text("levelPanel/card/stars"), "☆ ☆ ☆") << "level 3 is not played yet";
    // The panel is closed first so that the map's buttons can be used for the next level.
    s.press(s.panels.levelPanel.back);
    s.press(s.levelButton(2));
    s.drive.frames(1);
    EXPECT_EQ(s.text("levelPanel/card/stars"), "★ ★ ★");
}

}  // namespace
