#include "game/profile/audioManager.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

// The player puts the volumes on the sliders in its own start, which may run before ours: the
// mixer is known from awake and the player is looked up at the first slider change if need be.
void audioManager::awake() {
    if (audioM == nullptr) audioM = &runtime().audioMixer();
}

void audioManager::start() { findPlayer(); }

void audioManager::findPlayer() {
    if (!gameController) gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
}

void audioManager::sesler(float vSes) {
    findPlayer();
    audioM->setFloat("vSes", vSes);
    gameController->ses = vSes;
    gameController->müzikAyar();
    gameController->SaveOtm();
}

void audioManager::müzik(float vMus) {
    findPlayer();
    audioM->setFloat("vMus", vMus);
    gameController->mus = vMus;
    gameController->müzikAyar();
    gameController->SaveOtm();
}
