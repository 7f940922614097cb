#pragma once
// The no-lives panel ("hakYokPanel"): shown by the player component when a level, the timed
// series' extension or the level map needs a life. It offers a house advert for lives
// (LivesAdvertPanel wires it); its status line says when there was no advert to show or it was
// closed before the end.
#include "game/screens/Panel.hpp"

namespace screens {

struct NoLivesPanel {
    engine::ObjectRef root;   // "hakYokPanel"
    engine::ObjectRef ok;     // wired here: closes it
    engine::ObjectRef watch;  // the advert for lives
    engine::Ref<engine::Text> status;
};

// Wires the player's hakYokPanel.
NoLivesPanel buildNoLives(PanelContext& ctx);

}  // namespace screens
