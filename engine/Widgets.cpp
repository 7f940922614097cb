/*
 * Applies player input and game writes to the widgets and tells their listeners. Player entry
 * points (click, drag, enter) first pass reachable(), while the setters skip that test, so the
 * game can change a hidden widget. State is stored before a CallbackScope opens and the event
 * fires, so listeners already read the new value.
 */
#include "engine/Widgets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.hpp"

namespace engine {

namespace {
// A player's action reaches a widget only while it is alive and shown.
bool reachable(const Component& c, bool interactable) {
    return interactable && c.registered() && !c.destroyed() && c.gameObject().activeInHierarchy();
}
}  // namespace

void Button::click() {
    if (!reachable(*this, interactable)) return;
    Runtime::CallbackScope callbacks(runtime());
    onClick.invoke();  // works on a copy: a listener may destroy this button
}

float Slider::constrain(float v) const {
    v = std::clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    if (std::isnan(v)) {
        logWarning("slider on \"" + gameObject().path() + "\": NaN value ignored");
        return;
    }
    // Comparing after constraining keeps a push against the end silent: at max 1 and value 1,
    // setValue(3) becomes 1 and returns.
    const float next = constrain(v);
    if (next == value_) return;
    value_ = next;
    if (!registered()) return;
    Runtime::CallbackScope callbacks(runtime());
    onValueChanged.invoke(next);
}

void Slider::setValueWithoutNotify(float v) {
    if (!std::isnan(v)) value_ = constrain(v);
}

// Raising max to at least min keeps the bounds ordered, which std::clamp requires: setRange(5, 2)
// gives 5 to 5.
void Slider::setRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) return;
    min_ = min;
    max_ = std::max(min, max);
    setValue(value_);
}

void Slider::drag(float v) {
    if (reachable(*this, interactable)) setValue(v);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    if (!registered()) return;
    Runtime::CallbackScope callbacks(runtime());
    onValueChanged.invoke(on);
}

void Toggle::click() {
    if (reachable(*this, interactable)) setIsOn(!isOn_);
}

namespace {
std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0u) != 0x80u) ++n;
    return n;
}

// Cuts only where a new code point begins, so no UTF-8 sequence is split: "aéb" with limit 2 stops
// at byte 3 and keeps "aé".
std::string cutToCodePoints(const std::string& s, std::size_t limit) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0u) != 0x80u) {
            if (n == limit) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}
}  // namespace

void InputField::enter(const std::string& typed) {
    if (!reachable(*this, interactable)) return;
    const std::string next = characterLimit > 0 ? cutToCodePoints(typed, characterLimit) : typed;
    const bool changed = next != text;
    text = next;
    Runtime::CallbackScope callbacks(runtime());
    // onEndEdit fires even when the text is unchanged.
    if (changed) onValueChanged.invoke(next);
    onEndEdit.invoke(next);
}

std::string InputField::displayText() const {
    if (contentType != ContentType::Password) return text;
    return std::string(codePoints(text), '*');
}

}  // namespace engine
