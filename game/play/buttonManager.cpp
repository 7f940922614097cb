#include "game/play/buttonManager.hpp"

#include "game/play/gameManager.hpp"

namespace {
constexpr float kKapanmaSüresi = 0.2f;  // the pressed button hides after its closing clip
}

void buttonManager::start() { tahtayıBul(); }

void buttonManager::tahtayıBul() {
    if (auto o = findWithTag("HesapPanel")) gameController = o->getComponent<gameManager>();
}

void buttonManager::click() {
    if (!gameController) tahtayıBul();  // shown and pressed before its first frame
    gameManager* tahta = gameController.get();
    if (!tahta) return;
    // While a first number waits for its operation the barrier covers every number button.
    if (tahta->seçim1 && tahta->tahtaEngel && tahta->tahtaEngel->activeSelf()) return;

    if (tahta->seçim1) {
        tahta->satırRakamDeğeri = değer;
        tahta->ikinciRakam();
        if (tahta->seçim1) return;  // the move was refused: this number stays on the board
    } else {
        tahta->seçim1 = true;
        tahta->satırRakamDeğeri = değer;
        tahta->birinciRakam();
        if (!tahta->seçim1) return;  // no row left to start a move on
    }
    // A used value cannot be pressed again while its button closes.
    if (engine::Button* b = düğme()) b->interactable = false;
    if (engine::Animator* a = anim_.get()) {
        a->play("KapanButon");
    } else {
        gameObject().play("KapanButon");
        anim_ = gameObject().getComponent<engine::Animator>();
    }
    invoke(&buttonManager::butonKapat, kKapanmaSüresi);
}

void buttonManager::butonKapat() {
    // A clear or a new puzzle in the meantime has shown the button again with a fresh value.
    engine::Button* b = düğme();
    if (b != nullptr && b->interactable) return;
    gameObject().setActive(false);
}

engine::Button* buttonManager::düğme() {
    if (!arandı_) {
        düğme_ = gameObject().getComponent<engine::Button>();
        arandı_ = true;
    }
    return düğme_.get();
}

void buttonManager::clickOperator() {
    if (!gameController) tahtayıBul();
    gameManager* tahta = gameController.get();
    if (!tahta) return;
    tahta->satırRakamDeğeri = değer;
    tahta->birinciİşlem();
}
