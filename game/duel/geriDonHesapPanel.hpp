#pragma once
// The board's back button, for duels and every other game type: a confirmation first (its duel
// message or its other one), then the panel of the game type being left.
#include <array>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;
class düelloManager;

class geriDönHesapPanel : public engine::Component {
public:
    std::array<engine::ObjectRef, 5> paneller;   // element k: the panel of game type k + 1
    engine::ObjectRef düelÇıkış;                 // the confirmation
    engine::ObjectRef düelText, otherText;       // its message in a duel, and otherwise
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::Ref<düelloManager> gameController2;  // "DüelloManager"

    void start() override;
    void geriDön();  // asks for confirmation
    void çık();      // leaves the board
};
