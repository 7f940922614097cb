#pragma once
// The window's pointer, touch and keyboard input, in the runtime's terms: a press and a release
// on the same widget is a click (released elsewhere: none), a slider follows the pointer while
// held, and an input field takes typed text until Enter, Tab, Escape or a press elsewhere
// commits it.
#include <SDL.h>

#include <string>

#include "app/tebrun/Painter.hpp"
#include "app/tebrun/SceneDrawer.hpp"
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
    Input(engine::Runtime& rt, Video& video, Painter& painter, SceneDrawer& drawer)
        : rt_(rt), video_(video), painter_(painter), drawer_(drawer) {}

    // Takes a mouse, touch or text event, and a key while a field is being edited. False for
    // every other event: the caller's (quitting, window changes, keys outside a field).
    bool handle(const SDL_Event& e);
    // The pointer left the window: nothing is hovered any more.
    void pointerLeft() { pointer_.hovered.reset(); }

    // What the drawing shows of the pointer: pressed, hovered and focused widgets, the edit.
    [[nodiscard]] PointerState& pointer() { return pointer_; }

private:
    void pointerDown(int px, int py);
    void pointerMove(int px, int py);
    void pointerUp(int px, int py);
    void editKey(const SDL_KeyboardEvent& key);
    void focus(engine::ObjectRef field);
    void commitEdit();
    void sliderTo(engine::Slider& s, float canvasX);

    engine::Runtime& rt_;
    Video& video_;
    Painter& painter_;
    SceneDrawer& drawer_;
    PointerState pointer_;
    engine::ObjectRef dragging_;  // a slider being dragged
};

}  // namespace tebrun
