#pragma once
// The countdown label: shows the board's whole seconds every frame.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class gameManager;

class timerControl : public engine::Component {
public:
    engine::Ref<gameManager> gameController;  // the board, found by tag "HesapPanel" on wake
    engine::Ref<engine::Text> timer;

    void awake() override;
    void update() override;
};
