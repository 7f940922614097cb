#pragma once
// Small components of the answer-choice round's screen: layout and timing that the screen, not the
// round controller, decides (the controller leaves the answer clock and the choices' places to it).
#include <functional>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class Soal;

namespace screens {

// Counts the answer time down: while answers are accepted, the round controller's seconds drop by
// one every second of game time (so a stopped clock stops them); at zero the time is over.
class AnswerClock : public engine::Component {
public:
    engine::Ref<Soal> soal;

    void update() override;

private:
    bool running_{false};
    double elapsed_{0};
};

// Lays the children of its object out as a column, in their order (the shuffle reorders them).
class ChoiceColumn : public engine::Component {
public:
    float step{116.0f};

    void update() override;
};

// On the game-over panel: each time it opens, it shows why: the time ran out, or a wrong answer.
class EndingReason : public engine::Component {
public:
    engine::Ref<Soal> soal;
    engine::ObjectRef timeOver;     // zamanDolduPanel
    engine::ObjectRef wrongAnswer;  // yanlışCevapPanel

    void onEnable() override;
};

}  // namespace screens
