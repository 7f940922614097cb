#include "game/ui/sonPuan.hpp"

#include <string>

#include "game/Texts.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

void sonPuan::start() {
    if (auto o = findWithTag("GameController")) player_ = o->getComponent<RegisterPlayer>();
    if (auto o = findWithTag("Core")) soal_ = o->getComponent<Soal>();
}

void sonPuan::update() {
    if (sonP && player_)
        sonP->text =
            texts::text(runtime(), player_->sceneNo, "answer.yourPoints", {{"points", std::to_string(player_->puan)}});
}

void sonPuan::slide() {
    if (soal_ && soal_->levelNo >= kAdvertFromStep) {
        sliderLoad();
        return;
    }
    oyunAç();
}

void sonPuan::sliderLoad() {
    if (rek1) rek1->setActive(true);
    if (s1) s1->setValue(0.0f);
    invoke(&sonPuan::oyunAç, kAdvertSeconds);
}

void sonPuan::oyunAç() {
    if (loadPanel) loadPanel->setActive(false);
    for (auto* r : {&rek1, &rek2, &rek3, &rek4, &rek5, &rek6})
        if (*r) (*r)->setActive(false);
    if (loadPanel) loadPanel->play("SolDış");
    if (oyunPanel) {
        oyunPanel->play("Sağİç");
        oyunPanel->setActive(true);
    }
}
