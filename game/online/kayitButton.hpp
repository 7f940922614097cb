#pragma once
// The sign-up form's button.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class kayıtButton : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"

    void start() override;
    void press();  // RegisterPlayer::RegisterPlayerButton
};
