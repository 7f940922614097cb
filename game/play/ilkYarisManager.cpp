#include "game/play/ilkYarisManager.hpp"

#include "base/FloatText.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

std::string ilkYarışManager::shortest(float value) { return base::shortestText(value); }

void ilkYarışManager::start() {
    if (auto o = findWithTag("Core")) gameController = o->getComponent<Soal>();
    if (auto o = findWithTag("GameController")) gameController2 = o->getComponent<RegisterPlayer>();
}

void ilkYarışManager::update() {
    Soal* s = gameController.get();
    RegisterPlayer* p = gameController2.get();
    if (s == nullptr || p == nullptr) return;
    const bool turkish = p->sceneNo != 1 && p->sceneNo != 2;
    const std::string seconds = shortest(s->bölümZamanı);
    if (t2) t2->text = turkish ? std::to_string(s->levelNo) + ". soru" : "Question " + std::to_string(s->levelNo);
    if (tz) tz->text = seconds + (turkish ? " Saniye." : " Second.");
    if (tp) tp->text = std::to_string(s->score);
    if (topPuan) topPuan->text = std::to_string(p->puan);
}
