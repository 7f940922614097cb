#pragma once
// The round's information card, every frame: the question number, the answer time, the prize of
// the question and the series' points, in the screen's language ("3. soru" and "30 Saniye.",
// "Question 3" and "30 seconds.").
#include <string>

#include "engine/Component.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;
class Soal;

class ilkYarışManager : public engine::Component {
public:
    engine::Ref<Soal> gameController;             // "Core"
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"
    engine::Ref<engine::Text> tz;
    engine::Ref<engine::Text> tp;
    engine::Ref<engine::Text> topPuan;
    engine::Ref<engine::Text> t2;  // rich text

    // A float in its shortest decimal form: 30 rather than 30.0, 12.5 as it is.
    static std::string shortest(float value);

    void start() override;
    void update() override;
};
