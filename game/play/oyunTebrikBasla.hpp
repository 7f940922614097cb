#pragma once
// Plays the first congratulation clips on demand (a control of the round's screen).
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class RegisterPlayer;
class Soal;

class oyunTebrikBaşla : public engine::Component {
public:
    engine::Ref<Soal> gameController;             // "Core"
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"
    engine::ObjectRef tebrik;
    engine::ObjectRef bonus;

    void start() override;
    void click2();
};
