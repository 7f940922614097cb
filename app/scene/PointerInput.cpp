#include "app/scene/PointerInput.hpp"

#include <algorithm>

namespace tebrun {
namespace {

// The widget that takes a press on `hit`: the object itself or its nearest ancestor with one.
engine::GameObject* handlerFor(engine::GameObject* hit) {
    for (engine::GameObject* o = hit; o; o = o->parent())
        if (o->getComponent<engine::Button>() || o->getComponent<engine::Slider>() ||
            o->getComponent<engine::Toggle>() || o->getComponent<engine::InputField>())
            return o;
    return nullptr;
}

}  // namespace

void PointerInput::typed(const std::string& text) {
    if (pointer_.focused) pointer_.editText += text;
}

void PointerInput::backspace() {
    std::string& s = pointer_.editText;
    if (!pointer_.focused || s.empty()) return;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

void PointerInput::pointerDown(int px, int py) {
    float x = 0, y = 0;
    painter_.toCanvas(px, py, x, y);
    engine::GameObject* target = handlerFor(drawer_.hitTest(x, y).get());
    if (pointer_.focused && target != pointer_.focused.get()) commitEdit();
    if (!target) return;
    if (auto s = target->getComponent<engine::Slider>()) {
        dragging_ = target;
        sliderTo(*s, x);
    } else if (target->getComponent<engine::InputField>()) {
        focus(target);
    } else {
        pointer_.pressed = target;
        pointer_.pressedInside = true;
    }
}

void PointerInput::pointerMove(int px, int py) {
    float x = 0, y = 0;
    painter_.toCanvas(px, py, x, y);
    if (engine::GameObject* d = dragging_.get()) {
        if (auto s = d->getComponent<engine::Slider>()) sliderTo(*s, x);
        return;
    }
    engine::GameObject* under = handlerFor(drawer_.hitTest(x, y).get());
    pointer_.hovered = under && under->getComponent<engine::Button>() ? under : nullptr;
    if (pointer_.pressed) pointer_.pressedInside = under == pointer_.pressed.get();
}

void PointerInput::pointerUp(int px, int py) {
    float x = 0, y = 0;
    painter_.toCanvas(px, py, x, y);
    dragging_.reset();
    engine::GameObject* pressed = pointer_.pressed.get();
    pointer_.pressed.reset();
    if (!pressed) return;
    engine::GameObject* under = handlerFor(drawer_.hitTest(x, y).get());
    if (under != pressed) return;  // released elsewhere: no click
    engine::Runtime::CallbackScope scope(rt_);
    if (auto b = pressed->getComponent<engine::Button>())
        b->click();
    else if (auto t = pressed->getComponent<engine::Toggle>())
        t->click();
}

void PointerInput::sliderTo(engine::Slider& s, float canvasX) {
    FRect r = drawer_.drawnRect(&s.gameObject());
    if (r.w <= r.h) return;
    float t = std::clamp((canvasX - (r.x + r.h / 2)) / (r.w - r.h), 0.0f, 1.0f);
    engine::Runtime::CallbackScope scope(rt_);
    s.drag(s.minValue() + t * (s.maxValue() - s.minValue()));
}

void PointerInput::focus(engine::ObjectRef field) {
    auto in = field->getComponent<engine::InputField>();
    if (!in || !in->interactable) return;
    pointer_.focused = field;
    pointer_.editText = in->text;
    if (onTextEntry) onTextEntry(true);
}

void PointerInput::commitEdit() {
    engine::GameObject* f = pointer_.focused.get();
    pointer_.focused.reset();
    if (onTextEntry) onTextEntry(false);
    if (!f) return;
    if (auto in = f->getComponent<engine::InputField>()) {
        engine::Runtime::CallbackScope scope(rt_);
        in->enter(pointer_.editText);
    }
    pointer_.editText.clear();
}

}  // namespace tebrun
