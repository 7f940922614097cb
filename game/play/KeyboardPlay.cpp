/*
 * Turns a key name into a click on the matching on-screen button. The free press finds the
 * screen's component and calls its member press, which asks the open panels first, then checks
 * that the board is shown and unblocked, and only then maps the key to a number, an operation or a
 * control. Backspace alone skips the buttons and calls the board directly.
 */
#include "game/play/KeyboardPlay.hpp"

#include <optional>

#include "engine/Runtime.hpp"
#include "engine/Widgets.hpp"
#include "game/play/gameManager.hpp"

namespace {

// True once the click is sent; a null, hidden or non-interactable button gives false, so the key
// counts as unused.
bool clickOn(const engine::ObjectRef& o) {
    engine::GameObject* g = o.get();
    if (g == nullptr || !g->activeInHierarchy()) return false;
    auto b = g->getComponent<engine::Button>();
    if (!b || !b->interactable) return false;
    b->click();
    return true;
}

// The board button a digit stands for.
std::optional<engine::ObjectRef> numberFor(const gameManager& board, char digit) {
    if (digit >= '1' && digit <= '6') return board.numaralar[digit - '1'];
    if (digit >= '7' && digit <= '9') return board.yedekNumaralar[digit - '7'];
    if (digit == '0') return board.yedekNumaralar[3];
    return std::nullopt;
}

int operationFor(std::string_view key) {
    if (key == "+") return 0;
    if (key == "-") return 1;
    if (key == "*" || key == "x" || key == "X") return 2;
    if (key == "/") return 3;
    return -1;
}

}  // namespace

bool KeyboardPlay::press(std::string_view key) {
    const bool closing = key == "Enter" || key == "Escape";
    for (const Closer& c : closers) {
        if (!c.panel || !c.panel->activeInHierarchy()) continue;
        // An open panel takes the keys: the board under it does not move.
        return closing && clickOn(c.control);
    }
    gameManager* b = board.get();
    if (b == nullptr || !boardPanel || !boardPanel->activeInHierarchy()) return false;
    for (const engine::ObjectRef& o : blockers)
        if (o && o->activeInHierarchy()) return false;
    // A single character that is no digit falls through to the operations and letters below.
    if (key.size() == 1)
        if (auto number = numberFor(*b, key[0])) return clickOn(*number);
    // The -1 for no operation must be ruled out before it can index the buttons.
    if (const int op = operationFor(key); op >= 0) return clickOn(b->işlemButonları[op]);
    if (key == "Backspace") return b->undoPick();
    if (key == "Undo") return clickOn(undoControl);
    if (key == "h" || key == "H") return clickOn(hintControl);
    return false;
}

namespace keyboard {

bool press(engine::Runtime& rt, std::string_view key) {
    auto play = rt.findObjectOfType<KeyboardPlay>();
    if (!play) return false;
    engine::Runtime::CallbackScope scope(rt);
    return play->press(key);
}

}  // namespace keyboard
