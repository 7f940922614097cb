#pragma once
// Checks the title when its screen starts and shows the title name every frame.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;

class OyunManager : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::Ref<engine::Text> sevText;

    void start() override;
    void update() override;
};
