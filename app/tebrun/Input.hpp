#pragma once
// The window's pointer, touch and keyboard input, handed to the shared PointerInput (a press
// and a release on the same widget is a click, a slider follows the pointer while held, an input
// field takes typed text until Enter, Tab, Escape or a press elsewhere commits it).
#include <SDL.h>

#include <string>

#include "app/scene/PointerInput.hpp"
#include "app/scene/SceneDrawer.hpp"
#include "app/tebrun/Video.hpp"
#include "engine/Engine.hpp"

namespace tebrun {

// The name under which the game's keyboard play (game/play/KeyboardPlay.hpp) knows a key
// pressed outside a text field: "1" ... "0", "+", "-", "*", "/", "Backspace", "Enter",
// "Escape", "Undo" (Ctrl+Z or U), "H"; empty for the keys it does not use. Operators come from
// the main row with Shift (US layout) or the keypad.
std::string playKeyName(const SDL_Keysym& key);

class Input {
public:
    Input(engine::Runtime& rt, Video& video, ScenePainter& painter, SceneDrawer& drawer)
        : video_(video), pointer_(rt, painter, drawer) {
        pointer_.onTextEntry = [](bool on) {
            if (on)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        };
    }

    // Takes a mouse, touch or text event, and a key while a field is being edited. False for
    // every other event: the caller's (quitting, window changes, keys outside a field).
    bool handle(const SDL_Event& e);
    // The pointer left the window: nothing is hovered any more.
    void pointerLeft() { pointer_.pointerLeft(); }

    // What the drawing shows of the pointer: pressed, hovered and focused widgets, the edit.
    [[nodiscard]] PointerState& pointer() { return pointer_.pointer(); }

private:
    void editKey(const SDL_KeyboardEvent& key);

    Video& video_;
    PointerInput pointer_;
};

}  // namespace tebrun
