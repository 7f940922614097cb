#pragma once
// Pointer and text input in the runtime's terms, whatever delivers it (SDL events on the
// desktop, DOM events in the browser): a press and a release on the same widget is a click
// (released elsewhere: none), a slider follows the pointer while held, and an input field takes
// typed text until Enter, Tab, Escape or a press elsewhere commits it. Positions are output
// pixels.
#include <functional>
#include <string>

#include "app/scene/SceneDrawer.hpp"
#include "engine/Engine.hpp"

namespace tebrun {

class PointerInput {
public:
    PointerInput(engine::Runtime& rt, ScenePainter& painter, SceneDrawer& drawer)
        : rt_(rt), painter_(painter), drawer_(drawer) {}

    void pointerDown(int px, int py);
    void pointerMove(int px, int py);
    void pointerUp(int px, int py);
    // The pointer left the output: nothing is hovered any more.
    void pointerLeft() { pointer_.hovered.reset(); }

    // Text for the field being edited (ignored when none is).
    void typed(const std::string& text);
    void backspace();  // takes back the last character of the edit
    void commitEdit();
    [[nodiscard]] bool editing() const { return static_cast<bool>(pointer_.focused); }

    // Told when a field starts (true) or stops (false) taking text: the platform's text entry.
    std::function<void(bool)> onTextEntry;

    // What the drawing shows of the pointer: pressed, hovered and focused widgets, the edit.
    [[nodiscard]] PointerState& pointer() { return pointer_; }

private:
    void focus(engine::ObjectRef field);
    void sliderTo(engine::Slider& s, float canvasX);

    engine::Runtime& rt_;
    ScenePainter& painter_;
    SceneDrawer& drawer_;
    PointerState pointer_;
    engine::ObjectRef dragging_;  // a slider being dragged
};

}  // namespace tebrun
