#pragma once
// On each answer button: its colour when it is pressed (cyan while no answer has been taken) and
// when another answer is (grey).
#include "engine/Component.hpp"
#include "engine/Types.hpp"

class Soal;

class şıkRengi : public engine::Component {
public:
    static constexpr engine::Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

    engine::Ref<Soal> gameController;  // "Core"

    void awake() override;
    void click();
    void yanlıs();
};
