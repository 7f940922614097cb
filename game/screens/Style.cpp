#include "game/screens/Style.hpp"

namespace screens::style {

engine::GameObject& object(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r) {
    engine::GameObject& o = rt.createObject(std::move(name), parent);
    o.rect = r;
    return o;
}

engine::GameObject& image(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r,
                          engine::Color c, std::string sprite) {
    engine::GameObject& o = object(rt, parent, std::move(name), r);
    auto& img = o.addComponent<engine::Image>();
    img.color = c;
    img.sprite = std::move(sprite);
    return o;
}

engine::Text& label(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r,
                    std::string_view text, int size, engine::Color c, bool bold, engine::TextAlign align) {
    engine::GameObject& o = object(rt, parent, std::move(name), r);
    auto& t = o.addComponent<engine::Text>();
    t.text = std::string(text);
    t.fontSize = size;
    t.color = c;
    t.bold = bold;
    t.align = align;
    return t;
}

engine::Button& button(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r,
                       std::string_view caption, engine::Color fill, engine::Color ink, int size, std::string sprite) {
    engine::GameObject& o = image(rt, parent, std::move(name), r, fill, std::move(sprite));
    auto& b = o.addComponent<engine::Button>();
    if (!caption.empty()) label(rt, &o, "caption", engine::Rect{0, 0, r.w, r.h}, caption, size, ink, true);
    return b;
}

engine::InputField& input(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r,
                          std::string_view placeholder, engine::ContentType type, std::size_t characterLimit) {
    engine::GameObject& o = object(rt, parent, std::move(name), r);
    auto& in = o.addComponent<engine::InputField>();
    in.placeholder = std::string(placeholder);
    in.contentType = type;
    in.characterLimit = characterLimit;
    return in;
}

engine::GameObject& page(engine::Runtime& rt, std::string name) {
    engine::GameObject& o = object(rt, nullptr, std::move(name), engine::Rect{0, 0, 720, 1280});
    image(rt, &o, "bg", engine::Rect{0, 0, 720, 1280}, kBackTop, std::string("gradient:") + kBackBottom);
    return o;
}

engine::Button& backButton(engine::Runtime& rt, engine::GameObject* page, std::string_view caption) {
    return button(rt, page, "back", engine::Rect{24, 40, 150, 80}, "‹ " + std::string(caption), kGlass, kOnDark, 30,
                  "pill");
}

engine::GameObject& dialog(engine::Runtime& rt, engine::GameObject* parent, std::string name, float cardY, float cardH,
                           engine::GameObject** layer) {
    engine::GameObject& shade = image(rt, parent, std::move(name), engine::Rect{0, 0, 720, 1280}, kShade, "");
    if (layer) *layer = &shade;
    return image(rt, &shade, "card", engine::Rect{50, cardY, 620, cardH}, kCard, "round:40 shadow");
}

}  // namespace screens::style
