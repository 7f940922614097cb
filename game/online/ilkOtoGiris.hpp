#pragma once
// The start panel's automatic sign-in line: one object while it is off, another while it is on,
// and a button that switches it off, pressable only while it is on.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;

class ilkOtoGiriş : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::ObjectRef t1;                        // shown while automatic sign-in is off
    engine::ObjectRef t2;                        // shown while it is on
    engine::Ref<engine::Button> b1;              // switches it off

    void start() override;
    void update() override;
    void Click();  // automatic sign-in off, settings file saved
};
