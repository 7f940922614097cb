#pragma once
// The automatic sign-in switch with its tick: the tick follows otmGir every frame.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class otmGirişManager : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::ObjectRef tik;                       // tick image

    void start() override;
    void update() override;
    void click();  // RegisterPlayer::otmGiriş
};
