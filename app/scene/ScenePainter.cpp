#include "app/scene/ScenePainter.hpp"

#include <algorithm>
#include <cmath>

namespace tebrun {
namespace {

// A word-wrapping unit: one styled piece of a run.
struct Piece {
    std::string text;
    int px;
    bool bold;
    Rgba color;
    bool breakBefore;  // a newline starts before this piece
};

}  // namespace

bool DrawCmd::operator==(const DrawCmd& o) const {
    return kind == o.kind && r.x == o.r.x && r.y == o.r.y && r.w == o.r.w && r.h == o.r.h && c == o.c && c2 == o.c2 &&
           a == o.a && b == o.b && text == o.text && style.color == o.style.color && style.size == o.style.size &&
           style.bold == o.style.bold && style.align == o.style.align && style.wrap == o.style.wrap;
}

void ScenePainter::setOutputSize(int w, int h) {
    if (w == outW_ && h == outH_ && frame_ > 0) return;
    outW_ = std::max(1, w);
    outH_ = std::max(1, h);
    scale_ = std::min(outW_ / kCanvasW, outH_ / kCanvasH);
    offX_ = (outW_ - kCanvasW * scale_) / 2;
    offY_ = (outH_ - kCanvasH * scale_) / 2;
    outputChanged();
}

void ScenePainter::toCanvas(int px, int py, float& cx, float& cy) const {
    cx = (px - offX_) / scale_;
    cy = (py - offY_) / scale_;
}

PixelRect ScenePainter::toPixels(const FRect& r) const {
    int x0 = static_cast<int>(std::lround(offX_ + r.x * scale_));
    int y0 = static_cast<int>(std::lround(offY_ + r.y * scale_));
    int x1 = static_cast<int>(std::lround(offX_ + (r.x + r.w) * scale_));
    int y1 = static_cast<int>(std::lround(offY_ + (r.y + r.h) * scale_));
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

void ScenePainter::beginFrame(Rgba letterbox) {
    ++frame_;
    letterbox_ = letterbox;
    cmds_.clear();
}

void ScenePainter::gradient(Rgba top, Rgba bottom) {
    DrawCmd c;
    c.kind = DrawCmd::Gradient;
    c.c = top;
    c.c2 = bottom;
    cmds_.push_back(std::move(c));
}

void ScenePainter::fill(const FRect& r, Rgba col) {
    if (col.a == 0) return;
    DrawCmd c;
    c.kind = DrawCmd::Fill;
    c.r = r;
    c.c = col;
    cmds_.push_back(std::move(c));
}

void ScenePainter::roundRect(const FRect& r, float radius, Rgba col) {
    if (col.a == 0 || r.w <= 0 || r.h <= 0) return;
    DrawCmd c;
    c.kind = DrawCmd::Round;
    c.r = r;
    c.a = radius;
    c.c = col;
    cmds_.push_back(std::move(c));
}

void ScenePainter::ring(const FRect& r, float radius, float thickness, Rgba col) {
    if (col.a == 0 || r.w <= 0 || r.h <= 0) return;
    DrawCmd c;
    c.kind = DrawCmd::Ring;
    c.r = r;
    c.a = radius;
    c.b = thickness;
    c.c = col;
    cmds_.push_back(std::move(c));
}

void ScenePainter::text(const std::string& source, const FRect& r, const TextStyle& style, float alpha) {
    if (source.empty() || alpha <= 0.0f) return;
    DrawCmd c;
    c.kind = DrawCmd::Text;
    c.r = r;
    c.text = source;
    c.style = style;
    c.a = alpha;
    cmds_.push_back(std::move(c));
}

float ScenePainter::lineWidth(const std::string& plain, float size, bool bold) {
    int px = static_cast<int>(std::lround(size * scale_));
    int w = 0, h = 0;
    if (!measure(plain, px, bold, w, h)) return 0;
    return w / scale_;
}

TextLayout ScenePainter::layout(const std::string& source, const FRect& r, const TextStyle& style) {
    // Split runs into words so long labels wrap inside their rectangle.
    std::vector<Piece> pieces;
    for (const TextRun& run : parseRichText(source)) {
        int px = static_cast<int>(std::lround(run.size.value_or(style.size) * scale_));
        bool bold = run.bold || style.bold;
        Rgba col = run.color.value_or(style.color);
        bool first = true;
        std::size_t i = 0;
        if (run.text.empty() && run.newline) pieces.push_back(Piece{"", px, bold, col, true});
        while (i < run.text.size()) {
            std::size_t sp = run.text.find(' ', i);
            std::size_t end = sp == std::string::npos ? run.text.size() : sp + 1;
            pieces.push_back(Piece{run.text.substr(i, end - i), px, bold, col, first && run.newline});
            first = false;
            i = end;
        }
    }
    TextLayout out;
    out.lines.emplace_back();
    const int maxW = static_cast<int>(r.w * scale_);
    for (const Piece& p : pieces) {
        int w = 0, h = 0;
        const bool drawn = !p.text.empty() && measure(p.text, p.px, p.bold, w, h);
        if (!drawn) {
            w = 0;
            h = lineSkip(p.px, p.bold);
        }
        if (p.breakBefore || (style.wrap && out.lines.back().w > 0 && out.lines.back().w + w > maxW))
            out.lines.emplace_back();
        TextLayout::Line& ln = out.lines.back();
        if (drawn) ln.items.push_back(TextLayout::Placed{p.text, p.px, p.bold, p.color, ln.w, w, h});
        ln.w += w;
        ln.h = std::max(ln.h, h);
        // A line's last space takes no room on screen.
        ln.inked = ln.w;
        if (drawn && p.text.back() == ' ') {
            const std::string word = p.text.substr(0, p.text.find_last_not_of(' ') + 1);
            int bw = 0, bh = 0;
            if (word.empty() || !measure(word, p.px, p.bold, bw, bh)) bw = 0;
            ln.inked = ln.w - w + bw;
        }
    }
    for (const TextLayout::Line& ln : out.lines) out.height += ln.h;
    return out;
}

FRect ScenePainter::textBox(const std::string& source, const FRect& r, const TextStyle& style) {
    if (source.empty()) return FRect{r.x + r.w / 2, r.y + r.h / 2, 0, 0};
    const TextLayout l = layout(source, r, style);
    float widest = 0;
    for (const TextLayout::Line& ln : l.lines) widest = std::max(widest, static_cast<float>(ln.inked));
    const float w = widest / scale_, h = static_cast<float>(l.height) / scale_;
    const float x = style.align == Align::Left    ? r.x
                    : style.align == Align::Right ? r.x + r.w - w
                                                  : r.x + (r.w - w) / 2;
    return FRect{x, r.y + (r.h - h) / 2, w, h};
}

}  // namespace tebrun
