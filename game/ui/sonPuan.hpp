#pragma once
// The end-of-game points panel: its label shows the series' points every frame; slide() opens the
// game panel at once, or after a three-second advert strip from the twentieth step on.
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;
class Soal;

class sonPuan : public engine::Component {
public:
    static constexpr int kAdvertFromStep = 20;
    static constexpr double kAdvertSeconds = 3.0;

    engine::Ref<engine::Text> sonP;
    engine::ObjectRef loadPanel;
    engine::ObjectRef oyunPanel;
    engine::ObjectRef rek1, rek2, rek3, rek4, rek5, rek6;
    engine::Ref<engine::Slider> s1;

    void start() override;
    void update() override;
    void slide();
    void sliderLoad();
    void oyunAç();

private:
    engine::Ref<RegisterPlayer> player_;
    engine::Ref<Soal> soal_;
};
