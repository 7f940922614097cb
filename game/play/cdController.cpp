#include "game/play/cdController.hpp"

#include "engine/Runtime.hpp"
#include "game/play/Soal.hpp"
#include "game/play/gameManager.hpp"
#include "game/profile/RegisterPlayer.hpp"

void cdController::awake() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController2 = findWithTag("Core")->getComponent<Soal>();
    gameController3 = findWithTag("HesapPanel")->getComponent<gameManager>();
}

// The clock gets 5 s more than the time shown: the overlay covers the start.
void cdController::kolayBaşla() { başla(65, "Kolay", "60 Sn.", 1, 3); }
void cdController::normalBaşla() { başla(35, "Normal", "30 Sn.", 4, 6); }
void cdController::zorBaşla() { başla(25, "Zor", "20 Sn.", 7, 9); }

void cdController::başla(float saniye, const char* ad, const char* süreYazısı, int ilkDosya, int sonDosya) {
    gameController3->timeLimit = saniye;
    zorluk->text = ad;
    süre->text = süreYazısı;
    gameController2->levelNo = runtime().random().range(ilkDosya, sonDosya + 1);
    hesapPanel->setActive(true);
    cdBaşlıyor->setActive(true);
    invoke(&cdController::basliyorKapat, kÖrtüSüresi);
    çdPanel->setActive(false);
    gameController2->çevrimdışıBaşla();
}

void cdController::basliyorKapat() { cdBaşlıyor->setActive(false); }
