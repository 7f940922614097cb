#include "game/duel/ayarlarDuel.hpp"

#include "game/Texts.hpp"
#include "game/profile/RegisterPlayer.hpp"

void ayarlarDuel::awake() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void ayarlarDuel::update() {
    if (!gameController) return;
    const engine::Catalog& t = texts::catalog(runtime(), gameController->sceneNo);
    const bool on = gameController->duelOnOff;
    if (duelText) duelText->text = t.text(on ? "duel.invitationsOpen" : "duel.invitationsClosed");
    if (bAçText) bAçText->text = t.text("duel.openInvitations");
    if (bKapatText) bKapatText->text = t.text("duel.closeInvitations");
    if (bAç) bAç->setActive(!on);
    if (bKapat) bKapat->setActive(on);
}

void ayarlarDuel::davetAç() {
    if (gameController) gameController->duelOnOff = true;
}

void ayarlarDuel::davetKapat() {
    if (gameController) gameController->duelOnOff = false;
}
