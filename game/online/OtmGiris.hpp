#pragma once
// A switch of automatic sign-in that leaves the tick to others (an otmGirişManager shows it).
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class OtmGiriş : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"

    void start() override;
    void otmGiriş();  // flips otmGir and saves the settings file
};
