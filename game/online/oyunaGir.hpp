#pragma once
// The play button of the start panel.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class oyunaGir : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"

    void start() override;
    void press();  // RegisterPlayer::GirişButton
};
