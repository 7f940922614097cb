#pragma once
// Plain quit: the game ends at once.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class OyundanÇık2 : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    // The quit panel's parts: no behaviour.
    engine::ObjectRef çıkışPanel, onKat, beşKat, üçKat, ikiKat;

    void start() override;
    void çık();
};
