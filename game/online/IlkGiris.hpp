#pragma once
// The sign-in form's button.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class İlkGiriş : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"

    void start() override;
    void press();  // RegisterPlayer::AuthorizePlayerButton
};
