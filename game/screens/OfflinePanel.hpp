#pragma once
// The offline choice ("çevrimdışı") inside the sign-up and sign-in panel: practice without a
// connection, and the line saying that the game server cannot be reached when an account request
// found it so.
#include "game/screens/Panel.hpp"
#include "game/screens/StartPanel.hpp"

namespace screens {

struct OfflinePanel {
    engine::ObjectRef root;         // "çevrimdışı"
    engine::ObjectRef unreachable;  // shown only when the server could not be reached
    engine::ObjectRef practice;     // offline practice (kayıtPanelManager.çdBaşla)
};

// Wires the manager's çevrimdışı and its unreachable line.
OfflinePanel buildOffline(PanelContext& ctx, const StartPanel& start);

}  // namespace screens
