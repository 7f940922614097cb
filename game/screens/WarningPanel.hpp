#pragma once
// The warning panel ("uyarı") of the sign-up and sign-in forms: the player component writes its
// text; the close button plays its closing clip ("Kapan") and hides it half a second later.
#include "game/screens/Panel.hpp"
#include "game/screens/StartPanel.hpp"

namespace screens {

struct WarningPanel {
    engine::ObjectRef root;   // "uyarı"
    engine::ObjectRef close;  // kayıtPanelManager.PanelKapat
};

// Wires the player's uyarı and uyarıText and the manager's uyarı.
WarningPanel buildWarning(PanelContext& ctx, const StartPanel& start);

}  // namespace screens
