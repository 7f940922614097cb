#pragma once
// The achievement screen: a page reached from the game panel with four views, each a list of
// achievements and the component that marks the ones earned (game/leaderboards/Achievements.hpp):
// today's daily rewards (günBaşarıları), levels finished (bölümBaşarıları), overall points
// (puanBaşarıları) and star ranks (yıldızBaşarıları). A view's control shows it and marks it.
#include <functional>

#include "game/screens/Panel.hpp"

namespace screens {

struct AchievementsPanel {
    engine::ObjectRef root;  // "başarılarPanel"
    engine::ObjectRef back;
    std::vector<engine::ObjectRef> controls;  // daily, levels, points, stars
    std::vector<engine::ObjectRef> views;
    std::function<void()> open;  // what the screen shows first: the levels
};

AchievementsPanel buildAchievements(PanelContext& ctx);

}  // namespace screens
