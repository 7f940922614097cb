#include "game/play/cdController.hpp"

#include "engine/Runtime.hpp"
#include "game/play/ModeSteps.hpp"
#include "game/play/Soal.hpp"
#include "game/play/gameManager.hpp"
#include "game/profile/RegisterPlayer.hpp"

void cdController::awake() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController2 = findWithTag("Core")->getComponent<Soal>();
    gameController3 = findWithTag("HesapPanel")->getComponent<gameManager>();
}

// The clock gets 5 s more than the time shown: the overlay covers the start.
void cdController::kolayBaşla() { begin(65, "Kolay", "60 Sn.", 1, 3); }
void cdController::normalBaşla() { begin(35, "Normal", "30 Sn.", 4, 6); }
void cdController::zorBaşla() { begin(25, "Zor", "20 Sn.", 7, 9); }

void cdController::begin(float seconds, const char* name, const char* timeText, int firstFile, int lastFile) {
    gameController3->timeLimit = seconds;
    zorluk->text = name;
    süre->text = timeText;
    gameController2->levelNo = runtime().random().range(firstFile, lastFile + 1);
    hesapPanel->setActive(true);
    cdBaşlıyor->setActive(true);
    // On the mode's steps: a practice left early does not close the next one's overlay.
    gameController2->modeSteps().invoke([cd = engine::Ref<cdController>(this)] { cd->basliyorKapat(); },
                                        kOverlaySeconds);
    çdPanel->setActive(false);
    gameController2->çevrimdışıBaşla();
}

void cdController::basliyorKapat() { cdBaşlıyor->setActive(false); }
