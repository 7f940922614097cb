#pragma once
// A button that opens a start panel only when the player has a life; otherwise the no-lives panel.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class BeşHakGötür : public engine::Component {
public:
    engine::ObjectRef başlaPanel;                // the start panel it opens
    engine::Ref<RegisterPlayer> gameController;  // "GameController", found when it wakes

    void awake() override;
    void click();
};
