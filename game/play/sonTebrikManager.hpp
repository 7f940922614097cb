#pragma once
// The final congratulation panel: its label shows the series' points every frame.
#include "engine/Component.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;

class sonTebrikManager : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"
    engine::Ref<engine::Text> t1;

    void start() override;
    void update() override;
};
