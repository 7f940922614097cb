#pragma once
// The main panel on the game panel: its component OyunPanelManager on the object tagged "Enİyi",
// the points line and level stars beside the lives, the news ticker's strip along the bottom
// (t1, the template kayanY with its sideways mover), the daily reward panel and yesterday's
// winner's panel; the buttons to the leaderboard and achievement screens; and the panel that
// announces an achievement just reached.
//
// When the game panel opens for a signed-in player and the server day is known, the daily checks
// run once for that player and day (the login reward, yesterday's winner, a new player's
// welcome); the welcome, points and stars are refreshed every time the panel opens.
#include "game/screens/GamePanel.hpp"
#include "game/screens/MenuPanel.hpp"
#include "game/screens/Panel.hpp"

class OyunPanelManager;

namespace screens {

struct MainMenuPanel {
    engine::ObjectRef root;  // "Enİyi", on the game panel
    engine::Ref<OyunPanelManager> manager;
    engine::ObjectRef ticker;        // t1
    engine::ObjectRef boards;        // opens the leaderboard screen (the main screen wires it)
    engine::ObjectRef achievements;  // opens the achievement screen
    engine::ObjectRef reward;        // ödülPanel
    engine::ObjectRef winner;        // dünTebrik
    engine::ObjectRef reached;       // the achievement just reached
};

MainMenuPanel buildMainMenu(PanelContext& ctx, const MenuPanel& menu, const GamePanel& game);

}  // namespace screens
