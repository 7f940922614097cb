#include "game/duel/ayarlarDuel.hpp"

#include "game/backend/gsmanager.hpp"
#include "game/profile/RegisterPlayer.hpp"

namespace {

struct Texts {
    const char* open;    // duelText, invitations on
    const char* closed;  // duelText, invitations off
    const char* openButton;
    const char* closeButton;
};

// By sceneNo: 0 Turkish, 1 English, 2 Spanish (which keeps the Turkish words before the state).
constexpr Texts kTexts[] = {
    {"Düello Davetleri: <color=lime>Açık</color>", "Düello Davetleri: <color=red>Kapalı</color>", "Aç", "Kapat"},
    {"Duel Invitations: <color=lime>Open</color>", "Duel Invitations: <color=red>Closed</color>", "Open", "Close"},
    {"Düello Davetleri: <color=lime>Abierto</color>", "Düello Davetleri: <color=red>Cerrado</color>", "Abra", "Cierra"},
};

}  // namespace

void ayarlarDuel::awake() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void ayarlarDuel::update() {
    if (!gameController) return;
    const int lang = gameController->sceneNo;
    const Texts& t = kTexts[lang == 1 || lang == 2 ? lang : 0];
    const bool on = gameController->duelOnOff;
    if (duelText) duelText->text = on ? t.open : t.closed;
    if (bAçText) bAçText->text = t.openButton;
    if (bKapatText) bKapatText->text = t.closeButton;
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
