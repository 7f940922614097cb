// The main screen of one language, composed of its panels. Each panel is a file of its own: a
// builder that makes the panel's objects, wires its own components and returns its handles. This
// file only puts them together: the order they are built in (which is the order they are drawn
// in), the moves between panels, what is hidden as the screen opens and the level map's lock
// gate. The language is the builder's parameter.
//
// Adding a panel (duels, adverts, ...):
//   1. game/screens/XPanel.hpp/.cpp with `XPanel buildX(PanelContext&, <handles it needs>)`: it
//      makes its objects (a widget named after the component field that holds it), adds and
//      wires its components (partners come in ctx.partners) and returns the handles others need;
//      a dialog over the board goes through boardDialog, one over the screen through screenDialog;
//   2. an `XPanel x;` in MainPanels (MainScreen.hpp), built in buildMainPanels at the place it
//      is drawn (later is on top); its texts as new fields of Captions, one line per language;
//   3. here, only what leaves the panel: a control that opens or closes another panel, and the
//      panel in hiddenAtStart when the player does not see it as the screen opens.
//
// [SECTION] building the panels
// [SECTION] hidden as the screen opens
// [SECTION] set-up and moves between panels
// [SECTION] registry
#include "game/screens/MainScreen.hpp"

#include "game/ads/BesHakGotur.hpp"
#include "game/ads/InterstitialRule.hpp"
#include "game/ads/PuanlaRekManager.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/duel/duelloManager.hpp"
#include "game/duel/geriDonHesapPanel.hpp"
#include "game/duel/panelAcDuello.hpp"
#include "game/online/kayitPanelManager.hpp"
#include "game/play/Soal.hpp"
#include "game/play/levelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/profilManager.hpp"
#include "game/screens/BoardAids.hpp"
#include "game/screens/Partners.hpp"
#include "game/screens/ScreenSetup.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/geriDon.hpp"
#include "game/ui/goActiveEt.hpp"
#include "game/ui/goKapat.hpp"

namespace screens {

using engine::GameObject;
using engine::ObjectRef;

// [SECTION] building the panels --------------------------------------------------------------------

MainPanels buildMainPanels(engine::Runtime& rt, Lang lang, const Config& config) {
    MainPanels p;
    p.partners = buildPartners(rt, lang, config);
    const Captions cap = captions(rt, lang);
    PanelContext ctx{rt, lang, cap, config, p.partners};
    p.adverts = buildAdvertService(ctx);
    p.audio = buildAudioSources(ctx);
    p.board = buildBoard(ctx, p.audio);
    p.practiceResult = buildPracticeResult(ctx, p.board);
    p.levelResults = buildLevelResults(ctx, p.board);
    p.fiveSeries = buildFiveSeries(ctx, p.board);
    p.timedSeries = buildTimedSeries(ctx, p.board);
    p.solution = buildSolution(ctx, p.board);
    p.boardSound = buildBoardSound(ctx, p.board);
    p.menu = buildMenu(ctx);
    p.practice = buildPractice(ctx, p.board, p.practiceResult);
    p.daily = buildDaily(ctx, p.board, p.menu);
    p.levelMap = buildLevelMap(ctx);
    p.levelPanel = buildLevelPanel(ctx);
    p.game = buildGame(ctx, p.menu);
    // Leaving the board goes back to the menu, in a duel to the duel panel.
    p.duel = buildDuel(ctx, p.board, {p.menu.root, {}, p.menu.root, p.menu.root, p.menu.root});
    p.boards = buildBoards(ctx);
    p.achievements = buildAchievements(ctx);
    p.start = buildStart(ctx, p.practice);
    p.signUp = buildSignUp(ctx, p.start);
    p.signIn = buildSignIn(ctx, p.start);
    p.offline = buildOffline(ctx, p.start);
    p.connecting = buildConnecting(ctx, p.start);
    p.settings = buildSettings(ctx);
    p.stats = buildStats(ctx, p.practice);
    p.noLives = buildNoLives(ctx);
    p.livesAdverts = buildLivesAdverts(ctx, p.adverts, p.noLives, p.menu);
    p.profile = buildProfile(ctx);
    p.title = buildTitle(ctx);
    p.mainMenu = buildMainMenu(ctx, p.menu, p.game);
    p.update = buildUpdate(ctx);
    p.warning = buildWarning(ctx, p.start);
    p.rating = buildRating(ctx);
    // Every finished game counts towards the rating prompt: a level, either series.
    countWhenShown(ctx, {p.levelResults.done, p.fiveSeries.end, p.timedSeries.end},
                   [M = p.rating.manager] { M->oyunSonuPuanla(); });
    p.houseAdvert = buildHouseAdvert(ctx);
    return p;
}

// [SECTION] hidden as the screen opens -------------------------------------------------------------

HiddenAtStart hiddenAtStart(const MainPanels& p) {
    HiddenAtStart h;
    h.panels = {p.menu.root,        p.board.root,   p.practice.root,     p.levelMap.root, p.levelPanel.root,
                p.settings.root,    p.noLives.root, p.livesAdverts.full, p.rating.root,   p.rating.thanks,
                p.houseAdvert.root, p.boards.root,  p.achievements.root, p.daily.root,    p.stats.root};
    const gameManager& board = *p.board.board;
    h.parts = {board.timer,
               board.Açıl1,
               board.Açıl2,
               board.tahtaEngel,
               board.çözümPanel,
               board.üçyüzSnDogru,
               p.practiceResult.starting};
    for (const ObjectRef& d : p.board.dialogs) h.parts.push_back(d);
    for (const ObjectRef& s : board.yedekNumaralar) h.parts.push_back(s);
    for (const ObjectRef& r : p.board.rows) h.parts.push_back(r);
    // Opening the map shows the marks of the levels reached; the others start hidden.
    for (const ObjectRef& m : p.levelMap.doneMarks) h.parts.push_back(m);
    // The start screen opens on its start panel; the title icons show only a chosen title.
    for (const ObjectRef& o : {p.start.kayıtPanel, p.signUp.root, p.signIn.root, p.offline.root, p.offline.unreachable,
                               p.connecting.root, p.profile.root, p.title.root, p.warning.root, p.livesAdverts.toast})
        h.parts.push_back(o);
    for (const ObjectRef& o : p.duel.hiddenAtStart) h.parts.push_back(o);
    // The main panel's dialogs open for a reward or an achievement.
    for (const ObjectRef& o : {p.mainMenu.reward, p.mainMenu.winner, p.mainMenu.reached}) h.parts.push_back(o);
    for (const auto& icon : p.game.title->children())
        if (icon && icon->name().rfind("gos[", 0) == 0) h.parts.push_back(icon->ref());
    return h;
}

// [SECTION] set-up and moves between panels ----------------------------------------

void addScreenSetup(engine::Runtime& rt, MainPanels& p) {
    GameObject& setupObject = style::object(rt, nullptr, "screenSetup", engine::Rect{});
    auto& setup = setupObject.addComponent<ScreenSetup>();
    HiddenAtStart hidden = hiddenAtStart(p);
    setup.hideAfterStart = hidden.panels;
    setup.hideAfterStart.insert(setup.hideAfterStart.end(), hidden.parts.begin(), hidden.parts.end());
    engine::Ref<RegisterPlayer> P = p.partners.player;
    // The lives labels show the count from the first frame on, before any game event refreshes them.
    setup.afterStart = [P] {
        P->haklar();
        P->continueSession();
    };

    // A locked level cannot be pressed: the lock over its button stands in for the touch the
    // lock image would take.
    auto& gate = setupObject.addComponent<LevelLockGate>();
    for (std::size_t i = 0; i < p.levelMap.levelButtons.size(); ++i) {
        gate.buttons.push_back(p.levelMap.levelButtons[i]->getComponent<engine::Button>());
        gate.locks.push_back(p.levelMap.locks[i]);
    }
}

namespace {

// A move from one panel to another (geriDön on the control: hide `from`, then show `to`).
engine::Ref<geriDön> panelMove(const ObjectRef& control, const ObjectRef& from, const ObjectRef& to) {
    engine::Ref<geriDön> move = behaviour<geriDön>(control);
    move->p1 = from;
    move->p2 = to;
    return move;
}

// The duel panel, and the board's way back for every game type.
void wireDuelMoves(MainPanels& p) {
    const ObjectRef menu = p.menu.root, board = p.board.root;
    engine::Ref<Soal> S = p.partners.soal;
    engine::Ref<kayıtPanelManager> K = p.start.manager;
    engine::Ref<geriDönHesapPanel> back = p.duel.leave;
    engine::Ref<panelAçDüello> list = p.duel.list;
    DuelPanels& d = p.duel;
    auto signedIn = [] { return !gsmanager::signedIn().empty(); };

    // The game panel opens the duel panel on its list, loaded afresh.
    engine::Ref<geriDön> toDuel = panelMove(p.menu.duel, menu, d.root);
    onClick(p.menu.duel, [=] {
        toDuel->Kapa();
        for (const ObjectRef& o : {d.invitation, d.waiting, d.declined, d.countdown}) show(o, false);
        show(d.main, true);
        list->click();
    });
    engine::Ref<geriDön> duelBack = panelMove(d.back, d.root, menu);
    onClick(d.back, [duelBack] { duelBack->Kapa(); });

    // The board's back button asks first; leaving ends the mode and goes back to the panel of the
    // game type left (without a session: the start screen's practice).
    std::vector<ObjectRef> closing = p.board.dialogs;
    closing.push_back(p.practiceResult.starting);
    closing.push_back(p.noLives.root);
    for (const ObjectRef& o : {board, p.levelMap.root, p.levelPanel.root, p.practice.root, p.daily.root})
        closing.push_back(o);
    onClick(p.board.menuButton, [back] { back->geriDön(); });
    engine::Ref<goKapat> stay = behaviour<goKapat>(d.stayButton);
    stay->go = d.leaveConfirm;
    onClick(d.stayButton, [stay] { stay->Click(); });
    auto leaveCloses = closers(d.leaveButton, closing);
    onClick(d.leaveButton, [=] {
        S->leaveMode();
        for (const auto& c : leaveCloses) c->Click();
        signedIn() ? back->çık() : K->çdGeri();
    });
    // A result panel's button leaves the board for the duel panel.
    for (const ObjectRef& done : d.resultDone) {
        auto closes = closers(done, closing);
        onClick(done, [=] {
            S->leaveMode();
            for (const auto& c : closes) c->Click();
            back->çık();
        });
    }
}

}  // namespace

void wireMoves(MainPanels& p) {
    const ObjectRef menu = p.menu.root, board = p.board.root, practice = p.practice.root, map = p.levelMap.root,
                    levelPanel = p.levelPanel.root, settings = p.settings.root;
    engine::Ref<Soal> S = p.partners.soal;
    engine::Ref<levelManager> L = p.partners.levels;
    engine::Ref<gameManager> G = p.board.board;

    engine::Ref<kayıtPanelManager> K = p.start.manager;
    // Where "back to the menu" leads without a session (offline practice): the start buttons.
    auto signedIn = [] { return !gsmanager::signedIn().empty(); };

    // Accepting a duel hides the panels a player may be on ("Diğer"); the duel takes the board.
    for (const ObjectRef& o : {menu, practice, map, levelPanel, settings, p.profile.root, p.noLives.root})
        o->setTag("Diğer");

    // Menu, practice, settings, profile.
    engine::Ref<geriDön> toPractice = panelMove(p.menu.practice, menu, practice);
    onClick(p.menu.practice, [toPractice] { toPractice->Kapa(); });
    engine::Ref<geriDön> practiceBack = panelMove(p.practice.back, practice, menu);
    onClick(p.practice.back, [=] { signedIn() ? practiceBack->Kapa() : K->çdGeri(); });
    engine::Ref<goActiveEt> openSettings = behaviour<goActiveEt>(p.menu.openSettings);
    openSettings->go = settings;
    onClick(p.menu.openSettings, [openSettings] { openSettings->Click(); });
    engine::Ref<goActiveEt> openSettingsAtStart = behaviour<goActiveEt>(p.start.openSettings);
    openSettingsAtStart->go = settings;
    onClick(p.start.openSettings, [openSettingsAtStart] { openSettingsAtStart->Click(); });
    engine::Ref<goActiveEt> openProfile = behaviour<goActiveEt>(p.game.profile);
    openProfile->go = p.profile.root;
    onClick(p.game.profile, [openProfile, profile = p.profile.profile] {
        openProfile->Click();
        profile->başlangıç();
    });

    // Leaderboards and achievements, from the game panel and back.
    engine::Ref<geriDön> toBoards = panelMove(p.mainMenu.boards, menu, p.boards.root);
    onClick(p.mainMenu.boards, [toBoards, open = p.boards.open] {
        toBoards->Kapa();
        open();
    });
    engine::Ref<geriDön> boardsBack = panelMove(p.boards.back, p.boards.root, menu);
    onClick(p.boards.back, [boardsBack] { boardsBack->Kapa(); });
    engine::Ref<geriDön> toAchievements = panelMove(p.mainMenu.achievements, menu, p.achievements.root);
    onClick(p.mainMenu.achievements, [toAchievements, open = p.achievements.open] {
        toAchievements->Kapa();
        open();
    });
    engine::Ref<geriDön> achievementsBack = panelMove(p.achievements.back, p.achievements.root, menu);
    onClick(p.achievements.back, [achievementsBack] { achievementsBack->Kapa(); });

    // Level map and level panel.
    auto mapCloses = closers(p.levelMap.back, {map, levelPanel, board});
    engine::Ref<goActiveEt> mapToMenu = behaviour<goActiveEt>(p.levelMap.back);
    mapToMenu->go = menu;
    onClick(p.levelMap.back, [=] {
        S->leaveMode();
        for (const auto& c : mapCloses) c->Click();
        mapToMenu->Click();
    });
    // The map opens only with a life to play a level with; without one the no-lives panel and its advert.
    engine::Ref<BeşHakGötür> needsLife = behaviour<BeşHakGötür>(p.menu.levels);
    needsLife->başlaPanel = map;
    engine::Ref<goKapat> leaveMenu = behaviour<goKapat>(p.menu.levels);
    leaveMenu->go = menu;
    onClick(p.menu.levels, [=] {
        needsLife->click();
        if (!map->activeSelf()) return;
        leaveMenu->Click();
        L->levelPanelAç();
    });
    auto startCloses = closers(p.levelPanel.start, {levelPanel, map});
    onClick(p.levelPanel.start, [=] {
        for (const auto& c : startCloses) c->Click();
        G->timerBegin();
    });
    engine::Ref<geriDön> nextLevel = panelMove(p.levelResults.nextLevel, p.levelResults.done, map);
    // Leaving a finished level is where an interstitial may come (InterstitialRule).
    engine::Ref<InterstitialRule> interstitials = p.adverts.rule;
    onClick(p.levelResults.nextLevel, [=] {
        nextLevel->Kapa();
        L->sonrakiLevel();
        interstitials->levelLeft();
    });
    engine::Ref<geriDön> doneMap = panelMove(p.levelResults.doneMap, p.levelResults.done, map);
    onClick(p.levelResults.doneMap, [=] {
        doneMap->Kapa();
        L->levelPanelAç();
        interstitials->levelLeft();
    });
    engine::Ref<geriDön> timeUpMap = panelMove(p.levelResults.timeUpMap, p.levelResults.timeUp, map);
    onClick(p.levelResults.timeUpMap, [=] {
        timeUpMap->Kapa();
        L->levelPanelAç();
    });

    // The two series.
    engine::Ref<geriDön> toFive = panelMove(p.menu.fiveSeries, menu, board);
    onClick(p.menu.fiveSeries, [=] {
        toFive->Kapa();
        S->beşSoruSoalBaşla();
    });
    engine::Ref<geriDön> toTimed = panelMove(p.menu.timedSeries, menu, board);
    onClick(p.menu.timedSeries, [=] {
        toTimed->Kapa();
        S->üçyüzSnBaşla();
    });

    // Back to the menu from anywhere on the board: the mode ends (its countdown and every step it
    // left pending), every panel closes.
    std::vector<ObjectRef> closing = p.board.dialogs;
    closing.push_back(p.practiceResult.starting);
    closing.push_back(p.noLives.root);
    for (const ObjectRef& o : {board, map, levelPanel, practice, p.daily.root}) closing.push_back(o);
    for (const ObjectRef& control :
         {p.practiceResult.toMenu, p.fiveSeries.toMenu, p.timedSeries.toMenu, p.daily.toMenu}) {
        auto closes = closers(control, closing);
        engine::Ref<goActiveEt> toMenu = behaviour<goActiveEt>(control);
        toMenu->go = menu;
        onClick(control, [=] {
            S->leaveMode();
            for (const auto& c : closes) c->Click();
            signedIn() ? toMenu->Click() : K->çdGeri();
        });
    }
    engine::Ref<goKapat> closeResult = behaviour<goKapat>(p.practiceResult.again);
    closeResult->go = p.practiceResult.result;
    engine::Ref<geriDön> again = panelMove(p.practiceResult.again, board, practice);
    onClick(p.practiceResult.again, [=] {
        S->leaveMode();
        closeResult->Click();
        again->Kapa();
    });
    wireDuelMoves(p);
}

void composeMainScreen(engine::Runtime& rt, MainPanels& p) {
    addScreenSetup(rt, p);
    wireMoves(p);
    addBoardAids(rt, p);
}

// [SECTION] registry ---------------------------------------------------------------------------------

void buildMainScreen(engine::Runtime& rt, Lang lang, const Config& config) {
    engine::Runtime::BuildScope scope(rt);
    MainPanels panels = buildMainPanels(rt, lang, config);
    composeMainScreen(rt, panels);
}

}  // namespace screens
