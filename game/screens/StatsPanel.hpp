#pragma once
// The statistics panel ("statsPanel", over the screen) and the PlayStats that counts them (on a
// root object of its own, always active). The panel opens from the practice panel's top bar,
// which both a signed-in and an offline player reach.
#include "game/profile/PlayStats.hpp"
#include "game/screens/Panel.hpp"
#include "game/screens/PracticePanel.hpp"

namespace screens {

struct StatsPanel {
    engine::ObjectRef root;   // "statsPanel"
    engine::ObjectRef open;   // on the practice panel (wired here)
    engine::ObjectRef close;  // wired here
    engine::Ref<PlayStats> stats;
};

StatsPanel buildStats(PanelContext& ctx, const PracticePanel& practice);

}  // namespace screens
