#pragma once
// The reward panel's component: when it wakes it finds the player and its own sound source; the
// panels and star labels the screen gives it are kept, never used.
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Widgets.hpp"
#include "game/profile/RegisterPlayer.hpp"

class ödülManager : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;
    engine::Ref<engine::AudioSource> sound;
    std::vector<engine::ObjectRef> panels;
    std::vector<engine::Ref<engine::Text>> starLabels;

    void awake() override {
        if (auto o = findWithTag("GameController")) gameController = o->getComponent<RegisterPlayer>();
        sound = getComponent<engine::AudioSource>();
    }
};
