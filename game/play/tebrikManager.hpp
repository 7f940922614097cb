#pragma once
// The congratulation panel of the answer-choice round: the sixteen-step prize ladder. Every frame
// it keeps the round controller's score at the value of the step reached, shows that step's marker
// (markers of earlier steps stay shown) and shows the back button only on the first step.
#include <array>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class Soal;

class tebrikManager : public engine::Component {
public:
    static constexpr int kSteps = 16;
    static constexpr std::array<int, kSteps> kLadder{100,  200,  300,   500,   800,   1000,  2000,  3000,
                                                     5000, 8000, 10000, 20000, 30000, 50000, 80000, 100000};

    engine::Ref<Soal> gameController;  // "Core"
    engine::ObjectRef anapanel;
    engine::ObjectRef kullanİmage;
    engine::ObjectRef iptalİmage;
    engine::ObjectRef geriButon;
    std::array<engine::ObjectRef, kSteps> markers;  // p1 ... p16 of the round controller, in step order

    // The prize of a step from 1 to 16; 0 outside the ladder.
    static int prize(int step);

    void start() override;
    void update() override;
    void kullanvoid();  // the use button: the main card and its mark
    void iptalvoid();   // the cancel button: the main card and its mark
};
