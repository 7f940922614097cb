#pragma once
// Volume sliders to the audio mixer and back onto every slider.
#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class audioManager : public engine::Component {
public:
    engine::AudioMixer* audioM{nullptr};         // the runtime's mixer unless the screen names another
    engine::Ref<RegisterPlayer> gameController;  // "GameController"

    void awake() override;
    void start() override;

    void sesler(float vSes);  // effects slider changed
    void müzik(float vMus);   // music slider changed

private:
    void findPlayer();
};
