#pragma once
// Decides when its screen starts whether the start advert panel's offer is shown at all: not
// once the player chose not to see it again. Its click flips that choice (the tick is left to
// others).
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class GirişReklam : public engine::Component {
public:
    engine::ObjectRef reklamPanel;               // the offer
    engine::ObjectRef anaPanel;                  // shown instead
    engine::Ref<RegisterPlayer> gameController;  // "GameController"

    void start() override;
    void Click();
};
