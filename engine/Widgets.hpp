#pragma once
// Widgets: components the app draws and feeds with player input. The game reads and writes
// their fields; click(), setValue(), enter() do what a player's action would.

#include <string>

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/Types.hpp"

namespace engine {

enum class TextAlign { Left, Center, Right };

// A label. text is kept verbatim, rich-text tags ("<color=lime>", "<size=26>") included.
class Text : public Component {
public:
    std::string text;
    Color color{Color::black()};
    int fontSize{32};
    TextAlign align{TextAlign::Center};
    bool bold{false};
};

class Image : public Component {
public:
    Color color{Color::white()};
    std::string sprite;      // asset name, "" for a plain coloured rectangle
    float fillAmount{1.0f};  // 0..1, for radial and bar fills
};

class Button : public Component {
public:
    bool interactable{true};
    Event<> onClick;

    // A player's click: nothing when the object is hidden or the button is not interactable.
    void click();
};

class Slider : public Component {
public:
    Event<float> onValueChanged;  // only when the value actually changes
    bool interactable{true};
    bool wholeNumbers{false};

    [[nodiscard]] float value() const { return value_; }
    [[nodiscard]] float minValue() const { return min_; }
    [[nodiscard]] float maxValue() const { return max_; }
    void setValue(float v);               // clamped (and rounded with wholeNumbers)
    void setValueWithoutNotify(float v);  // clamped, no listeners
    void setRange(float min, float max);  // re-clamps the value, notifying on a change
    // A player's drag: ignored when hidden or not interactable.
    void drag(float v);

private:
    float constrain(float v) const;
    float value_{0};
    float min_{0};
    float max_{1};
};

class Toggle : public Component {
public:
    Event<bool> onValueChanged;  // only on a change
    bool interactable{true};

    [[nodiscard]] bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    // A player's click: flips it unless hidden or not interactable.
    void click();

private:
    bool isOn_{false};
};

enum class ContentType { Standard, Password, Email, IntegerNumber };

class InputField : public Component {
public:
    std::string text;
    std::string placeholder;
    ContentType contentType{ContentType::Standard};
    std::size_t characterLimit{0};  // 0: unlimited (counted in UTF-8 code points)
    bool interactable{true};
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    // Player entry: sets the text (cut to characterLimit), fires onValueChanged on a change,
    // then onEndEdit. Ignored when hidden or not interactable.
    void enter(const std::string& typed);
    // What the app shows: bullets for a password.
    [[nodiscard]] std::string displayText() const;
};

}  // namespace engine
