/*
 * Loads the saved advert choices before bidahaGösterme decides whether the main panel replaces the
 * offer, and saves again after each click flips that choice.
 */
#include "game/ads/GirisReklam.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void GirişReklam::start() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController->LoadReklam();
    if (!gameController->bidahaGösterme) return;  // the panels stay as the screen has them
    if (anaPanel) anaPanel->setActive(true);
    if (reklamPanel) reklamPanel->setActive(false);
}

void GirişReklam::Click() {
    gameController->bidahaGösterme = !gameController->bidahaGösterme;
    gameController->SaveReklam();
}
