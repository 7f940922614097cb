#include "game/ads/PuanlaRekManager.hpp"

#include <limits>

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

namespace {

// The counter only grows once the player has rated; a stored value near the top (an edited
// adverts file) stays at the top instead of wrapping round into the prompt's range.
void grow(int& counter, int step) {
    counter = counter > std::numeric_limits<int>::max() - step ? std::numeric_limits<int>::max() : counter + step;
}

}  // namespace

void PuanlaRekManager::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void PuanlaRekManager::count(int step, int opensFrom) {
    int& counter = gameController->PuanlaReklamSayaç;
    grow(counter, step);
    if (counter >= opensFrom && counter <= kRated) {
        counter = 0;
        if (puanla) puanla->setActive(true);
    }
    gameController->SaveReklam();
}

void PuanlaRekManager::oyunSonuPuanla() { count(1, 5); }

void PuanlaRekManager::tebrikPanelPuanla() { count(3, 3); }

void PuanlaRekManager::dahaSonra() {
    grow(gameController->PuanlaReklamSayaç, 1);
    if (puanla) puanla->setActive(false);
    gameController->SaveReklam();
}

void PuanlaRekManager::şimdiPuanla() {
    grow(gameController->PuanlaReklamSayaç, kRated);
    if (puanla) puanla->setActive(false);
    gameController->SaveReklam();
}
