#pragma once
// The five-more-seconds button. Its click has no effect: the component only finds the player
// component and the round controller when its screen starts.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;
class Soal;

class beşSaniyeAl : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::Ref<Soal> gameController2;           // "Core"

    void start() override;
    void Click() {}
};
