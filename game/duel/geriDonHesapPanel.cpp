#include "game/duel/geriDonHesapPanel.hpp"

#include "game/Widgets.hpp"
#include "game/duel/duelloManager.hpp"
#include "game/play/GameType.hpp"
#include "game/profile/RegisterPlayer.hpp"

namespace {

using widgets::show;

}  // namespace

void geriDönHesapPanel::start() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController2 = findWithTag("DüelloManager")->getComponent<düelloManager>();
}

void geriDönHesapPanel::geriDön() {
    if (!gameController) return;
    show(düelText, false);
    show(otherText, false);
    show(gameController->gameType == GameType::kDuel ? düelText : otherText, true);
    show(düelÇıkış, true);
    for (const engine::ObjectRef& p : paneller) show(p, false);
}

void geriDönHesapPanel::çık() {
    if (!gameController) return;
    const int index = gameController->gameType - 1;
    if (index >= 0 && index < static_cast<int>(paneller.size()) && paneller[static_cast<std::size_t>(index)]) {
        const engine::ObjectRef& panel = paneller[static_cast<std::size_t>(index)];
        panel->setActive(true);
        panel->play("Sağİç");
    }
    if (gameController2) gameController2->duelOn = false;
    gameController->duelAvailable = true;
}
