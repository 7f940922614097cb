#pragma once
// Draws every active object of the runtime with a rectangle, in tree order, and remembers
// where the pointer-sensitive ones ended up so input can find the one under the pointer.
//
// Looks are chosen by the screens through Image::sprite, a list of words:
//   "" plain rectangle | "round" / "round:R" rounded corners | "pill" | "circle"
//   "shadow" a soft drop shadow below | "ring:T" an outline of thickness T only
//   "icon:lock" | "icon:check" | "icon:star" small drawn symbols
//   "gradient:#RRGGBB" the whole canvas, from the image colour at the top to this one
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/scene/ScenePainter.hpp"
#include "engine/Engine.hpp"

namespace tebrun {

struct Hit {
    FRect rect;
    engine::ObjectRef object;
};

// What the pointer is doing, so widgets can show it.
struct PointerState {
    engine::ObjectRef pressed;  // a button held down
    bool pressedInside{false};
    engine::ObjectRef hovered;
    engine::ObjectRef focused;  // the input field taking text
    std::string editText;       // its text while editing
    bool caretOn{true};
};

struct Look {
    enum class Shape { Rect, Round, Pill, Circle } shape{Shape::Rect};
    float radius{0};
    bool shadow{false};
    float ring{0};
    std::string icon;
    std::optional<Rgba> gradientTo;  // "gradient:#RRGGBB": vertical, from the image colour
};

Look parseLook(const std::string& sprite);

class SceneDrawer {
public:
    explicit SceneDrawer(ScenePainter& painter) : painter_(painter) {}

    void draw(engine::Runtime& rt, const PointerState& pointer);
    // The object whose rectangle is topmost under the canvas point (pointer-sensitive ones only).
    [[nodiscard]] engine::ObjectRef hitTest(float x, float y) const;
    [[nodiscard]] const std::vector<Hit>& hits() const { return hits_; }
    // Canvas rectangle of an object as drawn last (empty when it was not drawn).
    [[nodiscard]] FRect drawnRect(const engine::GameObject* obj) const;
    // Every label drawn last whose text does not fit: wider or taller than its rectangle (a word
    // too long for it, or more lines than it has room for), or overlapping the text of a label
    // beside it (one with the same parent). One line each, naming the label and its text.
    [[nodiscard]] std::vector<std::string> labelFaults();

private:
    struct Xform {
        float x{0}, y{0}, s{1}, alpha{1};
        bool disabled{false};  // inside a button that cannot be pressed: its labels fade
    };
    void drawObject(engine::GameObject& obj, const Xform& parent, const PointerState& pointer);
    void drawImage(const engine::Image& img, const FRect& r, float alpha, float pressShade, bool disabled);
    void drawSlider(const engine::Slider& s, const FRect& r, float alpha, bool disabled);
    void drawToggle(const engine::Toggle& t, const FRect& r, float alpha, bool disabled);
    void drawInput(const engine::InputField& f, const FRect& r, float alpha, const PointerState& pointer);
    void drawText(const engine::GameObject& o, const engine::Text& t, const FRect& r, float alpha, bool disabled);
    void drawIcon(const std::string& icon, const FRect& r, Rgba c);
    const Look& look(const std::string& sprite);

    struct DrawnLabel {
        engine::ObjectRef object;
        const engine::GameObject* parent;
        std::string text;
        FRect rect;
        TextStyle style;
    };

    ScenePainter& painter_;
    std::vector<Hit> hits_;
    std::vector<DrawnLabel> labels_;
    std::unordered_map<const engine::GameObject*, FRect> drawn_;
    std::unordered_map<std::string, Look> looks_;
};

}  // namespace tebrun
