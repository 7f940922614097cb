#pragma once
// The look of every screen: one palette, a few sizes, and small helpers that make the widget
// objects. The desktop player reads Image::sprite as a shape ("round:R", "pill", "circle",
// "shadow", "ring:T", "icon:NAME", "gradient:#RRGGBB").
#include <string>
#include <string_view>

#include "engine/Runtime.hpp"
#include "engine/Widgets.hpp"

namespace screens::style {

constexpr engine::Color rgb(int r, int g, int b, float a = 1.0f) {
    return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// Palette
inline constexpr engine::Color kBackTop = rgb(72, 52, 170);
inline constexpr const char* kBackBottom = "#1B1550";
inline constexpr engine::Color kCard = rgb(255, 255, 255);
inline constexpr engine::Color kInk = rgb(43, 36, 99);  // text on light surfaces
inline constexpr engine::Color kInkSoft = rgb(112, 104, 160);
inline constexpr engine::Color kOnDark = rgb(255, 255, 255);  // text on the background
inline constexpr engine::Color kOnDarkSoft = rgb(200, 194, 255);
inline constexpr engine::Color kPrimary = rgb(255, 138, 61);    // main actions
inline constexpr engine::Color kSecondary = rgb(46, 196, 182);  // second actions
inline constexpr engine::Color kViolet = rgb(123, 92, 255);     // operations
inline constexpr engine::Color kGold = rgb(255, 201, 60);       // the target, stars
inline constexpr engine::Color kTile = rgb(255, 247, 232);      // number tiles
inline constexpr engine::Color kSpare = rgb(190, 245, 226);     // results as numbers
inline constexpr engine::Color kGood = rgb(52, 199, 110);
inline constexpr engine::Color kBad = rgb(235, 87, 87);
inline constexpr engine::Color kShade = rgb(10, 6, 40, 0.62f);  // behind dialogs
inline constexpr engine::Color kSoft = rgb(238, 234, 255);      // second actions on a card
inline constexpr engine::Color kGlass = rgb(255, 255, 255, 0.12f);
inline constexpr engine::Color kBarrier = rgb(20, 12, 60, 0.45f);

// Objects
engine::GameObject& object(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r);
engine::GameObject& image(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r,
                          engine::Color c, std::string sprite = "round:28");
engine::Text& label(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r,
                    std::string_view text, int size, engine::Color c, bool bold = false,
                    engine::TextAlign align = engine::TextAlign::Center);
// A rounded button with a centred caption (a child "caption" label; empty caption: none).
engine::Button& button(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r,
                       std::string_view caption, engine::Color fill, engine::Color ink = kOnDark, int size = 40,
                       std::string sprite = "round:30 shadow");
// A text entry (the player draws its box, text or placeholder, and bullets for a password).
engine::InputField& input(engine::Runtime& rt, engine::GameObject* parent, std::string name, engine::Rect r,
                          std::string_view placeholder, engine::ContentType type = engine::ContentType::Standard,
                          std::size_t characterLimit = 0);
// A full-canvas panel (a root of the screen) on the background gradient; returns the panel.
engine::GameObject& page(engine::Runtime& rt, std::string name);
// The "‹ back" pill at the top left of a page.
engine::Button& backButton(engine::Runtime& rt, engine::GameObject* page, std::string_view caption);
// A full-canvas dim layer with a white card in the middle; returns the card.
engine::GameObject& dialog(engine::Runtime& rt, engine::GameObject* parent, std::string name, float cardY, float cardH,
                           engine::GameObject** layer = nullptr);

}  // namespace screens::style
