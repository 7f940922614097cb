#include "game/play/sikRengi.hpp"

#include "engine/Widgets.hpp"
#include "game/play/Soal.hpp"

void şıkRengi::awake() {
    if (auto o = findWithTag("Core")) gameController = o->getComponent<Soal>();
}

void şıkRengi::click() {
    if (!gameController || gameController->tiklandi) return;
    if (auto image = getComponent<engine::Image>()) image->color = kCyan;
}

void şıkRengi::yanlıs() {
    if (auto image = getComponent<engine::Image>()) image->color = kGrey;
}
