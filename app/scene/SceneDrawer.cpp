#include "app/scene/SceneDrawer.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tebrun {
namespace {

Rgba toRgba(const engine::Color& c, float alpha) {
    auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return Rgba{ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}

Rgba shade(Rgba c, float k) {  // k < 0 darker, k > 0 lighter
    auto f = [k](std::uint8_t v) {
        float x = k < 0 ? v * (1 + k) : v + (255 - v) * k;
        return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 255.0f));
    };
    return Rgba{f(c.r), f(c.g), f(c.b), c.a};
}

Rgba greyed(Rgba c) {
    auto g = static_cast<std::uint8_t>((c.r * 30 + c.g * 59 + c.b * 11) / 100);
    auto mix = [g](std::uint8_t v) { return static_cast<std::uint8_t>((v + g * 2) / 3); };
    return Rgba{mix(c.r), mix(c.g), mix(c.b), static_cast<std::uint8_t>(c.a * 0.55f)};
}

bool blocksPointer(const engine::GameObject& o) {
    return o.getComponent<engine::Image>() || o.getComponent<engine::Button>() || o.getComponent<engine::Slider>() ||
           o.getComponent<engine::Toggle>() || o.getComponent<engine::InputField>();
}

}  // namespace

Look parseLook(const std::string& sprite) {
    Look l;
    std::istringstream in(sprite);
    std::string w;
    while (in >> w) {
        auto colon = w.find(':');
        std::string key = w.substr(0, colon);
        std::string arg = colon == std::string::npos ? "" : w.substr(colon + 1);
        float v = 0;
        if (!arg.empty()) {
            try {
                v = std::stof(arg);
            } catch (...) {
                v = 0;
            }
        }
        if (key == "round") {
            l.shape = Look::Shape::Round;
            l.radius = arg.empty() ? 24 : v;
        } else if (key == "pill") {
            l.shape = Look::Shape::Pill;
        } else if (key == "circle") {
            l.shape = Look::Shape::Circle;
        } else if (key == "shadow") {
            l.shadow = true;
        } else if (key == "ring") {
            l.ring = arg.empty() ? 3 : v;
        } else if (key == "icon") {
            l.icon = arg;
        } else if (key == "gradient") {
            l.gradientTo = parseColor(arg);
        }
    }
    return l;
}

const Look& SceneDrawer::look(const std::string& sprite) {
    auto it = looks_.find(sprite);
    if (it != looks_.end()) return it->second;
    return looks_.emplace(sprite, parseLook(sprite)).first->second;
}

void SceneDrawer::draw(engine::Runtime& rt, const PointerState& pointer) {
    hits_.clear();
    drawn_.clear();
    labels_.clear();
    Xform root;
    for (engine::GameObject* o : rt.roots())
        if (o) drawObject(*o, root, pointer);
}

FRect SceneDrawer::drawnRect(const engine::GameObject* obj) const {
    auto it = drawn_.find(obj);
    return it == drawn_.end() ? FRect{} : it->second;
}

engine::ObjectRef SceneDrawer::hitTest(float x, float y) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->rect.contains(x, y) && it->object) return it->object;
    return {};
}

void SceneDrawer::drawObject(engine::GameObject& o, const Xform& parent, const PointerState& pointer) {
    if (!o.activeSelf() || o.destroyed() || o.markedForDestroy()) return;
    engine::Pose pose;
    if (auto anim = o.getComponent<engine::Animator>()) pose = anim->pose();

    // Local rectangle, moved by the clip, then scaled about its own centre.
    float w = o.rect.w * parent.s, h = o.rect.h * parent.s;
    float x = parent.x + (o.rect.x + pose.offset.x) * parent.s;
    float y = parent.y + (o.rect.y + pose.offset.y) * parent.s;
    float cx = x + w / 2, cy = y + h / 2;
    w *= pose.scale.x;
    h *= pose.scale.y;
    x = cx - w / 2;
    y = cy - h / 2;

    Xform me;
    me.s = parent.s * std::sqrt(std::max(0.0f, pose.scale.x * pose.scale.y));
    me.x = x;
    me.y = y;
    me.alpha = parent.alpha * std::clamp(pose.alpha, 0.0f, 1.0f);
    me.disabled = parent.disabled;
    if (me.alpha <= 0.004f) return;  // faded out: neither seen nor clickable

    auto button = o.getComponent<engine::Button>();
    float pressShade = 0;
    bool selfDisabled = false;  // the button's own face greys; images above it keep their colour
    if (button) {
        if (!button->interactable) {
            me.disabled = true;
            selfDisabled = true;
        } else if (pointer.pressed == &o && pointer.pressedInside) {
            pressShade = -0.14f;
            y += 4 * parent.s;  // pressed down onto its shadow
            me.y = y;
        } else if (pointer.hovered == &o) {
            pressShade = 0.07f;
        }
    }
    FRect r{x, y, w, h};
    if (w > 0 && h > 0) {
        drawn_[&o] = r;
        if (auto img = o.getComponent<engine::Image>()) drawImage(*img, r, me.alpha, pressShade, selfDisabled);
        if (auto sl = o.getComponent<engine::Slider>()) drawSlider(*sl, r, me.alpha, me.disabled || !sl->interactable);
        if (auto tg = o.getComponent<engine::Toggle>()) drawToggle(*tg, r, me.alpha, me.disabled || !tg->interactable);
        if (auto in = o.getComponent<engine::InputField>()) drawInput(*in, r, me.alpha, pointer);
        if (auto tx = o.getComponent<engine::Text>(); tx && !o.getComponent<engine::InputField>())
            drawText(o, *tx, FRect{r.x, r.y, r.w, r.h}, me.alpha, me.disabled);
        if (blocksPointer(o)) hits_.push_back(Hit{r, engine::ObjectRef(&o)});
    }
    for (engine::GameObject* ch : o.children())
        if (ch) drawObject(*ch, me, pointer);
}

void SceneDrawer::drawImage(const engine::Image& img, const FRect& r, float alpha, float pressShade, bool disabled) {
    const Look& l = look(img.sprite);
    Rgba c = toRgba(img.color, alpha);
    if (pressShade != 0) c = shade(c, pressShade);
    if (disabled) c = greyed(c);
    float radius = l.shape == Look::Shape::Round ? l.radius : l.shape == Look::Shape::Rect ? 0 : std::min(r.w, r.h) / 2;
    if (l.shadow && c.a > 0) {
        // Only the band below the shape shows; an opaque shape covers the rest of its shadow.
        float drop = pressShade < 0 ? 2.0f : 6.0f;
        float band = c.a == 255 ? std::min(r.h, std::max(radius, 8.0f) * 2) : r.h;
        Rgba sh{0, 0, 0, static_cast<std::uint8_t>(std::min(255.0f, c.a * 0.30f))};
        painter_.roundRect(FRect{r.x, r.y + r.h - band + drop, r.w, band}, std::min(radius, band / 2), sh);
    }
    if (l.gradientTo) {
        painter_.gradient(c, *l.gradientTo);
        return;
    }
    if (!l.icon.empty()) {
        drawIcon(l.icon, r, c);
        return;
    }
    if (l.ring > 0) {
        painter_.ring(r, radius, l.ring, c);
        return;
    }
    if (img.fillAmount < 1.0f && img.fillAmount >= 0.0f) {
        // A bar fill from the left (countdown bars, sliders drawn as images).
        FRect f{r.x, r.y, r.w * img.fillAmount, r.h};
        painter_.roundRect(f, std::min(radius, f.w / 2), c);
        return;
    }
    painter_.roundRect(r, radius, c);
}

void SceneDrawer::drawIcon(const std::string& icon, const FRect& r, Rgba c) {
    float s = std::min(r.w, r.h);
    float x = r.x + (r.w - s) / 2, y = r.y + (r.h - s) / 2;
    if (icon == "lock") {
        painter_.ring(FRect{x + s * 0.28f, y + s * 0.08f, s * 0.44f, s * 0.52f}, s * 0.22f, s * 0.09f, c);
        painter_.roundRect(FRect{x + s * 0.16f, y + s * 0.40f, s * 0.68f, s * 0.52f}, s * 0.10f, c);
        painter_.roundRect(FRect{x + s * 0.45f, y + s * 0.56f, s * 0.10f, s * 0.20f}, s * 0.05f,
                           Rgba{0, 0, 0, static_cast<std::uint8_t>(c.a / 2)});
    } else if (icon == "check") {
        painter_.roundRect(FRect{x, y, s, s}, s / 2, c);
        painter_.text("✔", FRect{x, y, s, s}, TextStyle{Rgba{255, 255, 255, c.a}, s * 0.62f, true});
    } else if (icon == "star") {
        painter_.text("★", FRect{x, y, s, s}, TextStyle{c, s * 0.9f, false});
    }
}

void SceneDrawer::drawSlider(const engine::Slider& s, const FRect& r, float alpha, bool disabled) {
    float span = s.maxValue() - s.minValue();
    float t = span > 0 ? (s.value() - s.minValue()) / span : 0;
    float trackH = std::max(8.0f, r.h * 0.24f);
    float knob = r.h;
    FRect track{r.x + knob / 2, r.y + (r.h - trackH) / 2, r.w - knob, trackH};
    auto a = static_cast<std::uint8_t>(255 * alpha * (disabled ? 0.5f : 1.0f));
    painter_.roundRect(track, trackH / 2, Rgba{255, 255, 255, static_cast<std::uint8_t>(a * 0.25f)});
    painter_.roundRect(FRect{track.x, track.y, track.w * t, track.h}, trackH / 2, Rgba{255, 201, 60, a});
    float kx = track.x + track.w * t - knob / 2;
    painter_.roundRect(FRect{kx, r.y + 3, knob, knob}, knob / 2, Rgba{0, 0, 0, static_cast<std::uint8_t>(a * 0.25f)});
    painter_.roundRect(FRect{kx, r.y, knob, knob}, knob / 2, Rgba{255, 255, 255, a});
}

void SceneDrawer::drawToggle(const engine::Toggle& t, const FRect& r, float alpha, bool disabled) {
    // A switch: a pill track on the right end of the rectangle.
    float h = std::min(r.h, 56.0f), w = h * 1.8f;
    FRect track{r.x + r.w - w, r.y + (r.h - h) / 2, w, h};
    auto a = static_cast<std::uint8_t>(255 * alpha * (disabled ? 0.5f : 1.0f));
    Rgba on{46, 196, 182, a}, off{255, 255, 255, static_cast<std::uint8_t>(a * 0.3f)};
    painter_.roundRect(track, h / 2, t.isOn() ? on : off);
    float k = h - 8;
    float kx = t.isOn() ? track.x + track.w - k - 4 : track.x + 4;
    painter_.roundRect(FRect{kx, track.y + 4, k, k}, k / 2, Rgba{255, 255, 255, a});
}

void SceneDrawer::drawInput(const engine::InputField& f, const FRect& r, float alpha, const PointerState& pointer) {
    bool focused = pointer.focused == &f.gameObject();
    auto a = static_cast<std::uint8_t>(255 * alpha);
    painter_.roundRect(r, 18, Rgba{255, 255, 255, a});
    painter_.ring(r, 18, focused ? 4 : 2, focused ? Rgba{255, 138, 61, a} : Rgba{200, 204, 230, a});
    std::string shown = focused ? pointer.editText : f.text;
    if (f.contentType == engine::ContentType::Password) {
        std::string bullets;
        for (unsigned char ch : shown)
            if ((ch & 0xC0) != 0x80) bullets += "•";
        shown = bullets;
    }
    FRect inner{r.x + 22, r.y, r.w - 44, r.h};
    if (shown.empty() && !focused) {
        painter_.text(f.placeholder, inner, TextStyle{Rgba{150, 154, 180, a}, 30, false, Align::Left, false});
    } else {
        std::string withCaret = shown + (focused && pointer.caretOn ? "|" : "");
        painter_.text(withCaret, inner, TextStyle{Rgba{40, 42, 90, a}, 30, false, Align::Left, false});
    }
}

void SceneDrawer::drawText(const engine::GameObject& o, const engine::Text& t, const FRect& r, float alpha,
                           bool disabled) {
    TextStyle st;
    st.color = toRgba(t.color, disabled ? alpha * 0.6f : alpha);
    st.size = static_cast<float>(t.fontSize);
    st.bold = t.bold;
    st.align = t.align == engine::TextAlign::Left    ? Align::Left
               : t.align == engine::TextAlign::Right ? Align::Right
                                                     : Align::Center;
    painter_.text(t.text, r, st, 1.0f);
    if (!t.text.empty())
        labels_.push_back(
            DrawnLabel{engine::ObjectRef(const_cast<engine::GameObject*>(&o)), o.parent(), t.text, r, st});
}

std::vector<std::string> SceneDrawer::labelFaults() {
    constexpr float kSlack = 1.0f;  // canvas units: rounding to output pixels
    auto describe = [](const DrawnLabel& l) { return (l.object ? l.object->path() : "?") + " \"" + l.text + "\""; };
    auto size = [](const FRect& r) {
        return std::to_string(static_cast<int>(std::lround(r.w))) + " x " +
               std::to_string(static_cast<int>(std::lround(r.h)));
    };
    std::vector<std::string> faults;
    std::vector<FRect> boxes;
    boxes.reserve(labels_.size());
    for (const DrawnLabel& l : labels_) {
        const FRect box = painter_.textBox(l.text, l.rect, l.style);
        boxes.push_back(box);
        if (box.w > l.rect.w + kSlack || box.h > l.rect.h + kSlack)
            faults.push_back(describe(l) + ": its text takes " + size(box) + ", its rectangle is " + size(l.rect));
    }
    for (std::size_t i = 0; i < labels_.size(); ++i)
        for (std::size_t j = i + 1; j < labels_.size(); ++j) {
            if (labels_[i].parent != labels_[j].parent) continue;
            const FRect& a = boxes[i];
            const FRect& b = boxes[j];
            const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
            const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
            if (w > kSlack && h > kSlack)
                faults.push_back(describe(labels_[i]) + " overlaps " + describe(labels_[j]) + " by " +
                                 size(FRect{0, 0, w, h}));
        }
    return faults;
}

}  // namespace tebrun
