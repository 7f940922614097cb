#pragma once
// The update panel ("upPanel"): the version check (updateCheck) shows it with the backend's
// message when the backend announces another version than this build's.
#include "game/screens/Panel.hpp"

class updateCheck;

namespace screens {

struct UpdatePanel {
    engine::ObjectRef root;  // "upPanel"
    engine::ObjectRef close;
    engine::Ref<updateCheck> check;
};

UpdatePanel buildUpdate(PanelContext& ctx);

}  // namespace screens
