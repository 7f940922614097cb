#pragma once
// The profile panel ("profilPanel"): user name, star rank and every points figure, filled by
// profilManager each time it opens.
#include "game/screens/Panel.hpp"

class profilManager;

namespace screens {

struct ProfilePanel {
    engine::ObjectRef root;  // "profilPanel"
    engine::ObjectRef close;
    engine::Ref<profilManager> profile;
};

ProfilePanel buildProfile(PanelContext& ctx);

}  // namespace screens
