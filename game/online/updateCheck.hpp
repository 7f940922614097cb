#pragma once
// The version check: asks the backend for the newest version when created and shows the update
// panel when this build's version differs from it (older or newer).
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"
#include "game/online/Version.hpp"

class updateCheck : public engine::Component {
public:
    int currentVersion{online::kGameVersion};  // this build
    int upVersion{0};                          // what the backend reported
    engine::ObjectRef upPanel;                 // announces the newer version
    engine::Ref<engine::Text> msg;             // the backend's message

    void awake() override;
};
