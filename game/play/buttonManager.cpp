#include "game/play/buttonManager.hpp"

#include "game/play/gameManager.hpp"

namespace {
constexpr float kCloseSeconds = 0.2f;  // the pressed button hides after its closing clip
}

void buttonManager::start() { findBoard(); }

void buttonManager::findBoard() {
    if (auto o = findWithTag("HesapPanel")) gameController = o->getComponent<gameManager>();
}

void buttonManager::click() {
    if (!gameController) findBoard();  // shown and pressed before its first frame
    gameManager* board = gameController.get();
    if (!board) return;
    // While a first number waits for its operation the barrier covers every number button.
    if (board->seçim1 && board->tahtaEngel && board->tahtaEngel->activeSelf()) return;

    board->pressedNumber = gameObject().ref();
    if (board->seçim1) {
        board->satırRakamDeğeri = değer;
        board->ikinciRakam();
        if (board->seçim1) return;  // the move was refused: this number stays on the board
    } else {
        board->seçim1 = true;
        board->satırRakamDeğeri = değer;
        board->birinciRakam();
        if (!board->seçim1) return;  // no row left to start a move on
    }
    // A used value cannot be pressed again while its button closes.
    if (engine::Button* b = button()) b->interactable = false;
    if (engine::Animator* a = anim_.get()) {
        a->play("KapanButon");
    } else {
        gameObject().play("KapanButon");
        anim_ = gameObject().getComponent<engine::Animator>();
    }
    invoke(&buttonManager::butonKapat, kCloseSeconds);
}

void buttonManager::butonKapat() {
    // A clear or a new puzzle in the meantime has shown the button again with a fresh value.
    engine::Button* b = button();
    if (b != nullptr && b->interactable) return;
    gameObject().setActive(false);
}

engine::Button* buttonManager::button() {
    if (!lookedUp_) {
        button_ = gameObject().getComponent<engine::Button>();
        lookedUp_ = true;
    }
    return button_.get();
}

void buttonManager::clickOperator() {
    if (!gameController) findBoard();
    gameManager* board = gameController.get();
    if (!board) return;
    board->satırRakamDeğeri = değer;
    board->birinciİşlem();
}
