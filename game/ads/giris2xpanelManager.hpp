#pragma once
// The start advert panel: a doubled-reward offer with a do-not-show-again tick, a button that
// takes the joker and a close button. Its own object is the offer panel, with the clip "Kapan1".
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class giriş2xpanelManager : public engine::Component {
public:
    static constexpr double kCloseSeconds = 0.5;  // the closing clip, then the offer goes

    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::ObjectRef tik;                       // the do-not-show-again tick
    engine::ObjectRef jokerPanel;                // opened on the game panel by jokeriAl
    engine::ObjectRef tebrikPanel;               // the congratulation panel behind the offer
    engine::ObjectRef oyunPanel;                 // the game panel

    void start() override;
    void bidahaClick();  // toggles the do-not-show-again choice and its tick, saves it
    void jokeriAl();     // closes the offer, opens the game panel and on it the joker panel
    void geriDön();      // closes the offer
    void geriDön2();     // 0.5 s after geriDön: the offer hidden
    void geriDön3();     // 0.5 s after jokeriAl: the offer hidden, the joker panel in
};
