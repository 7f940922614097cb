#pragma once
// The practice panel: three difficulty buttons, each starting a practice puzzle.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;
class Soal;
class gameManager;

class cdController : public engine::Component {
public:
    static constexpr float kOverlaySeconds = 6.0f;  // the "starting" overlay covers the first seconds

    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::Ref<Soal> gameController2;           // "Core"
    engine::Ref<gameManager> gameController3;    // "HesapPanel"
    engine::Ref<engine::Text> zorluk;            // difficulty name
    engine::Ref<engine::Text> süre;              // time text
    engine::ObjectRef çdPanel;                   // the difficulty choice
    engine::ObjectRef hesapPanel;                // the board panel
    engine::ObjectRef cdBaşlıyor;                // the "starting" overlay

    void awake() override;

    void kolayBaşla();     // 65 s, files 1 to 3
    void normalBaşla();    // 35 s, files 4 to 6
    void zorBaşla();       // 25 s, files 7 to 9
    void basliyorKapat();  // hides the overlay

private:
    void begin(float seconds, const char* name, const char* timeText, int firstFile, int lastFile);
};
