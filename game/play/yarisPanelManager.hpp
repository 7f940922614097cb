#pragma once
// Opens the round's first panel with its clip "ilkYarışAnim".
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class RegisterPlayer;

class yarışPanelManager : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::ObjectRef ilkPanel;

    void start() override;
    void ilkP();
};
