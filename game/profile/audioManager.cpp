#include "game/profile/audioManager.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void audioManager::start() {
  gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
  if (audioM == nullptr) audioM = &runtime().audioMixer();
}

void audioManager::sesler(float vSes) {
  audioM->setFloat("vSes", vSes);
  gameController->ses = vSes;
  gameController->müzikAyar();
  gameController->SaveOtm();
}

void audioManager::müzik(float vMus) {
  audioM->setFloat("vMus", vMus);
  gameController->mus = vMus;
  gameController->müzikAyar();
  gameController->SaveOtm();
}
