#pragma once
// Rich-text labels: "<color=lime>12</color> <size=26>y.</size>" split into styled runs.
// Tags that are not understood stay in the text, as a player would see them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tebrun {

struct Rgba {
    std::uint8_t r{0}, g{0}, b{0}, a{255};
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct TextRun {
    std::string text;
    std::optional<Rgba> color;  // empty: the label's colour
    std::optional<float> size;  // empty: the label's size
    bool bold{false};
    bool newline{false};  // the run starts a new line
};

// "lime", "#RRGGBB", "#RRGGBBAA".
std::optional<Rgba> parseColor(std::string_view name);

std::vector<TextRun> parseRichText(std::string_view text);

// The text without its tags (what a player reads).
std::string plainText(std::string_view text);

}  // namespace tebrun
