#pragma once
// Small value types shared by objects, widgets and animation.

#include <cstdint>

namespace engine {

struct Vec2 {
    float x{0};
    float y{0};
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// Layout rectangle in the 720x1280 canvas, relative to the parent's origin.
struct Rect {
    float x{0};
    float y{0};
    float w{0};
    float h{0};
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    float r{1};
    float g{1};
    float b{1};
    float a{1};
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
