#pragma once
// The daily video-reward button: asks for the rewarded video.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class videoReklamÖdülü : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"

    void start() override;
    void Click();
};
