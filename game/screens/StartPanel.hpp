#pragma once
// The start screen's layer ("mainPanel"): the start panel ("anaPanel") with the play button, the
// automatic sign-in line, settings and quit; and the sign-up and sign-in panel ("kayıtPanel")
// with its start buttons ("ana": sign up, sign in, offline). The forms, the offline choice and
// the connecting panel are built into it by their own builders; kayıtPanelManager (on the layer)
// moves between them.
#include "game/screens/Panel.hpp"

class kayıtPanelManager;

namespace screens {

struct PracticePanel;

struct StartPanel {
    engine::ObjectRef root;  // "mainPanel": the player's main panel before the session, kayıtPanelManager's firstPanel
    engine::ObjectRef anaPanel;    // start panel
    engine::ObjectRef kayıtPanel;  // sign-up and sign-in panel
    engine::ObjectRef ana;         // its start buttons
    engine::ObjectRef openSettings;
    engine::Ref<kayıtPanelManager> manager;
};

// Wires the player's mainPanel, anaPanel, kayıtPanel and signInPanels, and the manager's way into
// offline practice (the practice panel is its çdPanel).
StartPanel buildStart(PanelContext& ctx, const PracticePanel& practice);

}  // namespace screens
