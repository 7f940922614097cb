#include "game/duel/ayarlarDuel.hpp"

#include "game/Texts.hpp"
#include "game/backend/gsmanager.hpp"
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

void ayarlarDuel::davetAç() { set(true); }

void ayarlarDuel::davetKapat() { set(false); }

void ayarlarDuel::set(bool on) {
    RegisterPlayer* player = gameController.get();
    if (!player) return;
    player->duelOnOff = on;
    player->SaveDuel();
    // Closed, the player is not listed among the players online (nor invited from there).
    if (!gsmanager::signedIn().empty())
        gsmanager::event("onlinePlayers").intAttr("online", on ? 1 : 0).intAttr("dp", player->düelloPuanı).send();
}
