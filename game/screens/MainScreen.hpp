#pragma once
// The main screen of one language as its panels: what buildMainScreen (Screens.hpp) composes and
// what the component tests' screen fixture builds, so both play on the same objects.
#include <vector>

#include "game/screens/AchievementsPanel.hpp"
#include "game/screens/AdvertService.hpp"
#include "game/screens/AudioSources.hpp"
#include "game/screens/BoardPanel.hpp"
#include "game/screens/BoardSoundPanel.hpp"
#include "game/screens/BoardsPanel.hpp"
#include "game/screens/ConnectingPanel.hpp"
#include "game/screens/DailyPanel.hpp"
#include "game/screens/DuelPanels.hpp"
#include "game/screens/FiveSeriesPanels.hpp"
#include "game/screens/GamePanel.hpp"
#include "game/screens/HouseAdvertPanel.hpp"
#include "game/screens/LevelMapPanel.hpp"
#include "game/screens/LevelPanel.hpp"
#include "game/screens/LevelResultPanels.hpp"
#include "game/screens/LivesAdvertPanel.hpp"
#include "game/screens/MainMenuPanel.hpp"
#include "game/screens/MenuPanel.hpp"
#include "game/screens/NoLivesPanel.hpp"
#include "game/screens/OfflinePanel.hpp"
#include "game/screens/Panel.hpp"
#include "game/screens/PracticePanel.hpp"
#include "game/screens/PracticeResultPanel.hpp"
#include "game/screens/ProfilePanel.hpp"
#include "game/screens/RatingPanel.hpp"
#include "game/screens/SettingsPanel.hpp"
#include "game/screens/SignInPanel.hpp"
#include "game/screens/SignUpPanel.hpp"
#include "game/screens/SolutionPanel.hpp"
#include "game/screens/StartPanel.hpp"
#include "game/screens/StatsPanel.hpp"
#include "game/screens/TimedSeriesPanels.hpp"
#include "game/screens/TitlePanel.hpp"
#include "game/screens/UpdatePanel.hpp"
#include "game/screens/WarningPanel.hpp"

namespace screens {

// Every panel of a main screen, in the order they are built (and drawn: later is on top).
struct MainPanels {
    Partners partners;
    AdvertService adverts;  // the interstitial service, its rule and the rewarded-video follow-ups
    AudioSources audio;
    BoardPanel board;
    PracticeResultPanel practiceResult;
    LevelResultPanels levelResults;
    FiveSeriesPanels fiveSeries;
    TimedSeriesPanels timedSeries;
    SolutionPanel solution;
    BoardSoundPanel boardSound;
    MenuPanel menu;
    PracticePanel practice;
    DailyPanel daily;
    LevelMapPanel levelMap;
    LevelPanel levelPanel;
    GamePanel game;          // the header over the menu
    MainMenuPanel mainMenu;  // the main panel on the menu: points, stars, ticker, daily rewards
    BoardsPanel boards;
    AchievementsPanel achievements;
    DuelPanels duel;  // the duel panel over the menu and the board; the invitation over these
    StartPanel start;
    SignUpPanel signUp;
    SignInPanel signIn;
    OfflinePanel offline;
    ConnectingPanel connecting;
    SettingsPanel settings;
    StatsPanel stats;
    NoLivesPanel noLives;
    LivesAdvertPanel livesAdverts;  // the no-lives panel's advert, "+" and the daily gift, full lives
    ProfilePanel profile;
    TitlePanel title;
    UpdatePanel update;
    WarningPanel warning;
    RatingPanel rating;
    HouseAdvertPanel houseAdvert;  // over everything while an advert plays
};

// Builds every panel, each wired to its own components; nothing moves between panels yet. Call
// inside a build scope: every object of the screen exists before any component wakes.
MainPanels buildMainPanels(engine::Runtime& rt, Lang lang, const Config& config);

// What the player does not see when the screen opens. Everything is built shown, so that every
// component finds its partners by tag when it wakes and starts; once they have started these are
// hidden: the panels other than the start screen, and the parts of a panel that a round or the
// sign-in shows.
struct HiddenAtStart {
    std::vector<engine::ObjectRef>
        panels;  // game panel (menu), board, practice, level map, level panel, settings, no lives, boards, achievements
    std::vector<engine::ObjectRef> parts;  // countdown, banners, barrier, dialogs, spare slots, rows, marks, forms
};
HiddenAtStart hiddenAtStart(const MainPanels& p);

// The moves between panels: the controls that open one panel and close another.
void wireMoves(MainPanels& p);

// The screen's own set-up: once every component has started it hides what hiddenAtStart lists, fills the
// lives labels and goes on with a session the connection already has (another language's screen);
// the lock gate keeps a locked level's button from being pressed.
void addScreenSetup(engine::Runtime& rt, MainPanels& p);

// The moves and the set-up: what buildMainScreen adds to the panels.
void composeMainScreen(engine::Runtime& rt, MainPanels& p);

}  // namespace screens
