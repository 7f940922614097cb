#pragma once
// The partner components of a main screen on their own objects: the volume component, the
// player component ("GameController"), the round controller ("Core") and the level selection
// ("LevelManager"). Made first, so that every later panel can wire its widgets into them.
#include "game/screens/Panel.hpp"

namespace screens {

Partners buildPartners(engine::Runtime& rt, Lang lang, const Config& config);

}  // namespace screens
