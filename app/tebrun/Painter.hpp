#pragma once
// Drawing on the 720 x 1280 canvas: the canvas is mapped to the output (window or headless
// surface) with one uniform scale and centred, and every texture is made at output resolution
// so text and rounded corners stay crisp at any window size.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/tebrun/RichText.hpp"

namespace tebrun {

constexpr float kCanvasW = 720.0f;
constexpr float kCanvasH = 1280.0f;

struct FRect {
    float x{0}, y{0}, w{0}, h{0};
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

enum class Align { Left, Center, Right };

struct TextStyle {
    Rgba color{255, 255, 255, 255};
    float size{32};
    bool bold{false};
    Align align{Align::Center};
    bool wrap{true};
};

class Painter {
public:
    Painter(SDL_Renderer* renderer, std::string fontRegular, std::string fontBold);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool fontsOk() const { return fontsOk_; }
    const std::string& error() const { return error_; }

    // Output size in pixels; recomputes the canvas mapping.
    void setOutputSize(int w, int h);
    float scale() const { return scale_; }
    // Output pixel -> canvas point.
    void toCanvas(int px, int py, float& cx, float& cy) const;

    void beginFrame(Rgba letterbox);
    void gradient(Rgba top, Rgba bottom);  // the whole canvas
    void fill(const FRect& r, Rgba c);
    void roundRect(const FRect& r, float radius, Rgba c);
    void ring(const FRect& r, float radius, float thickness, Rgba c);
    // Rich text laid out in `r`, vertically centred; `alpha` fades the whole label.
    void text(const std::string& source, const FRect& r, const TextStyle& style, float alpha = 1.0f);
    // Size of a plain single line on the canvas.
    float lineWidth(const std::string& plain, float size, bool bold);
    // Where text() puts `source` in `r`: the box its lines take on the canvas (each line as high as
    // its font, its last space not counted), wrapped as text() wraps it.
    FRect textBox(const std::string& source, const FRect& r, const TextStyle& style);

    // Paints what the frame recorded (only the changed area when the output is retained) and
    // drops cached textures not used for a while.
    void endFrame();
    // The output keeps its pixels between frames (a surface, not a swapped window buffer).
    void setRetained(bool retained) {
        retained_ = retained;
        havePrev_ = false;
    }
    // Share of the output repainted by the last endFrame(), 0..1.
    double lastDamage() const { return lastDamage_; }

private:
    struct Cmd {
        enum Kind { Gradient, Fill, Round, Ring, Text } kind{Fill};
        FRect r;
        Rgba c, c2;
        float a{0}, b{0};
        std::string text;
        TextStyle style;
        bool operator==(const Cmd& o) const;
    };
    void drawGradient(Rgba top, Rgba bottom);
    void drawFill(const FRect& r, Rgba c);
    void drawRoundRect(const FRect& r, float radius, Rgba c);
    void drawRing(const FRect& r, float radius, float thickness, Rgba c);
    void drawText(const std::string& source, const FRect& r, const TextStyle& style, float alpha);
    void execute(const Cmd& c);
    SDL_Rect bounds(const Cmd& c) const;

    std::vector<Cmd> cmds_, prev_;
    bool retained_{false}, havePrev_{false};
    double lastDamage_{1};
    Rgba letterbox_{0, 0, 0, 255};

    struct Cached {
        SDL_Texture* tex{nullptr};
        int w{0}, h{0};
        std::uint64_t used{0};
    };
    // Rich text broken into lines of word textures, in output pixels.
    struct Placed {
        Cached* c;
        Rgba col;
        int x;
    };
    struct Line {
        std::vector<Placed> items;
        int w{0}, h{0};
        int inked{0};  // w without the line's last space
    };
    struct Layout {
        std::vector<Line> lines;
        int height{0};
    };
    Layout layout(const std::string& source, const FRect& r, const TextStyle& style);
    TTF_Font* font(int px, bool bold);
    Cached* glyphs(const std::string& s, int px, bool bold);
    SDL_Texture* disc(int radiusPx);
    SDL_Texture* annulus(int radiusPx, int thicknessPx);
    SDL_Rect toPixels(const FRect& r) const;
    void fillPixels(const SDL_Rect* rects, int n, Rgba c);

    SDL_Renderer* renderer_;
    std::string regularPath_, boldPath_;
    bool fontsOk_{false};
    std::string error_;
    int outW_{720}, outH_{1280};
    float scale_{1}, offX_{0}, offY_{0};
    std::uint64_t frame_{0};
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Cached> textCache_;
    std::map<int, SDL_Texture*> discs_;
    std::map<std::pair<int, int>, SDL_Texture*> rings_;
    SDL_Texture* gradient_{nullptr};
    std::tuple<int, int, std::uint32_t, std::uint32_t> gradientKey_{};
};

}  // namespace tebrun
