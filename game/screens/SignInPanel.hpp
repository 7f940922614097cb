#pragma once
// The sign-in form ("giriş") inside the sign-up and sign-in panel: user name, password, the
// automatic sign-in switch and the sign-in button.
#include "game/screens/Panel.hpp"
#include "game/screens/StartPanel.hpp"

namespace screens {

struct SignInPanel {
    engine::ObjectRef root;  // "giriş"
};

// Wires the player's sign-in entries and the manager's giriş.
SignInPanel buildSignIn(PanelContext& ctx, const StartPanel& start);

}  // namespace screens
