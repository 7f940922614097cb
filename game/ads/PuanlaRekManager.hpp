#pragma once
// The rating prompt and its counter (PuanlaReklamSayaç, kept in the adverts file). A finished
// game counts 1 and opens the prompt from 5, a congratulation panel counts 3 and opens it from 3,
// each time setting the counter back to 0; the later button counts 1; the rate-now button counts
// 100, after which the counter stays above 100 and the prompt never opens again. The store page
// itself is opened by a link behaviour.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class PuanlaRekManager : public engine::Component {
public:
    static constexpr int kRated = 100;  // the rate-now step, and the top of the counting range

    engine::ObjectRef puanla;                    // the prompt panel
    engine::Ref<RegisterPlayer> gameController;  // "GameController"

    void start() override;
    void dahaSonra();          // later: closes the prompt
    void şimdiPuanla();        // rate now: closes the prompt for good
    void oyunSonuPuanla();     // a finished game
    void tebrikPanelPuanla();  // a congratulation panel

private:
    void count(int step, int opensFrom);
};
