#pragma once
// Keyboard play on the numbers board: the keys do what the player's clicks do, on the same
// buttons, so a key reaches nothing a click could not (a hidden or disabled button, a number
// under the barrier).
//
//   1 ... 6   the six puzzle numbers, left to right
//   7 8 9 0   the results of rows 1 to 4 (the fifth move's result starts no move)
//   + - * /   the operations (x as well as *)
//   Backspace the last pick of the move being built
//   Undo      the undo-last-move control (Ctrl+Z or U on the desktop)
//   Enter, Escape  the open panel closes, through the control listed for it
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace engine {
class Runtime;
}
class gameManager;

class KeyboardPlay : public engine::Component {
public:
    // A panel that Enter or Escape closes, through one of its own controls (a button).
    struct Closer {
        engine::ObjectRef panel;
        engine::ObjectRef control;
    };

    engine::Ref<gameManager> board;
    engine::ObjectRef boardPanel;  // the board keys act only while it is shown
    std::vector<Closer> closers;   // the topmost first; the first one open takes Enter and Escape
    // Panels over the board (its dialogs, the start strip): while one is shown the board takes
    // no key, as it takes no click through them.
    std::vector<engine::ObjectRef> blockers;
    engine::ObjectRef undoControl;
    engine::ObjectRef hintControl;  // H

    // One key by its name (above); false when the key does nothing here.
    bool press(std::string_view key);
};

namespace keyboard {
// Hands a key to the screen's keyboard play, if the current screen has one.
bool press(engine::Runtime& rt, std::string_view key);
}  // namespace keyboard
