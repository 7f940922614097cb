#pragma once
// What is drawn, apart from how: the 720 x 1280 canvas mapped to an output of any size (one
// uniform scale, centred), a frame recorded as a list of drawing commands, and the layout of
// rich text in output pixels. A backend (SDL on the desktop, the browser's canvas on the web)
// supplies the font metrics and paints the list at endFrame(); both lay text out the same way,
// so labels wrap, and the label check measures, alike.
#include <cstdint>
#include <string>
#include <vector>

#include "app/scene/RichText.hpp"

namespace tebrun {

constexpr float kCanvasW = 720.0f;
constexpr float kCanvasH = 1280.0f;

struct FRect {
    float x{0}, y{0}, w{0}, h{0};
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// A rectangle in output pixels.
struct PixelRect {
    int x{0}, y{0}, w{0}, h{0};
};

enum class Align { Left, Center, Right };

struct TextStyle {
    Rgba color{255, 255, 255, 255};
    float size{32};
    bool bold{false};
    Align align{Align::Center};
    bool wrap{true};
};

// One recorded drawing call, in canvas units.
struct DrawCmd {
    enum Kind { Gradient, Fill, Round, Ring, Text } kind{Fill};
    FRect r;
    Rgba c, c2;        // colour; c2: the gradient's bottom colour
    float a{0}, b{0};  // Round: a radius; Ring: a radius, b thickness; Text: a the label's alpha
    std::string text;
    TextStyle style;
    bool operator==(const DrawCmd& o) const;
};

// Rich text broken into lines of styled words, in output pixels.
struct TextLayout {
    struct Placed {
        std::string text;
        int px{0};
        bool bold{false};
        Rgba col;
        int x{0};  // from the line's left edge
        int w{0}, h{0};
    };
    struct Line {
        std::vector<Placed> items;
        int w{0}, h{0};
        int inked{0};  // w without the line's last space
    };
    std::vector<Line> lines;
    int height{0};
};

class ScenePainter {
public:
    virtual ~ScenePainter() = default;

    // Output size in pixels; recomputes the canvas mapping.
    void setOutputSize(int w, int h);
    float scale() const { return scale_; }
    int outputWidth() const { return outW_; }
    int outputHeight() const { return outH_; }
    // Output pixel -> canvas point, and canvas rectangle -> output pixels.
    void toCanvas(int px, int py, float& cx, float& cy) const;
    PixelRect toPixels(const FRect& r) const;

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
    // How text() breaks `source` into lines in `r`.
    TextLayout layout(const std::string& source, const FRect& r, const TextStyle& style);

    // Paints what the frame recorded.
    virtual void endFrame() = 0;

    const std::vector<DrawCmd>& commands() const { return cmds_; }

protected:
    // The backend's font metrics at `px` pixels: the size of one run of text as drawn (false
    // when it cannot be measured), and the distance between two lines.
    virtual bool measure(const std::string& text, int px, bool bold, int& w, int& h) = 0;
    virtual int lineSkip(int px, bool bold) = 0;
    // The mapping changed: whatever was made for the old scale is stale.
    virtual void outputChanged() {}

    std::vector<DrawCmd> cmds_;
    Rgba letterbox_{0, 0, 0, 255};
    int outW_{720}, outH_{1280};
    float scale_{1}, offX_{0}, offY_{0};
    std::uint64_t frame_{0};
};

}  // namespace tebrun
