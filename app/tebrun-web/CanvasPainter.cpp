#include "app/tebrun-web/CanvasPainter.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace {

// The page's canvas context is window.tebrunCanvas (index.js). Colours are packed 0xRRGGBBAA.
// DejaVu Sans has the same vertical metrics in both weights: ascender 1901, descender 483,
// line gap 0 in 2048 units per em; a line is drawn as high as ascender + descender, rounded up
// each as FreeType does.

// clang-format off
EM_JS(void, tb_begin, (int w, int h, unsigned letterbox), {
    const c = window.tebrunCanvas;
    if (!c) return;
    const g = c.getContext("2d");
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.fillStyle = tebrunColor(letterbox);
    g.fillRect(0, 0, w, h);
});

EM_JS(void, tb_gradient, (int x, int y, int w, int h, unsigned top, unsigned bottom), {
    const g = window.tebrunCanvas.getContext("2d");
    const grad = g.createLinearGradient(0, y, 0, y + h);
    grad.addColorStop(0, tebrunColor(top));
    grad.addColorStop(1, tebrunColor(bottom));
    g.fillStyle = grad;
    g.fillRect(x, y, w, h);
});

EM_JS(void, tb_fill, (int x, int y, int w, int h, unsigned color), {
    const g = window.tebrunCanvas.getContext("2d");
    g.fillStyle = tebrunColor(color);
    g.fillRect(x, y, w, h);
});

EM_JS(void, tb_round, (int x, int y, int w, int h, int r, unsigned color), {
    const g = window.tebrunCanvas.getContext("2d");
    g.fillStyle = tebrunColor(color);
    g.beginPath();
    tebrunRoundPath(g, x, y, w, h, r);
    g.fill();
});

EM_JS(void, tb_ring, (int x, int y, int w, int h, int r, int t, unsigned color), {
    const g = window.tebrunCanvas.getContext("2d");
    g.fillStyle = tebrunColor(color);
    g.beginPath();
    tebrunRoundPath(g, x, y, w, h, r);
    tebrunRoundPath(g, x + t, y + t, w - 2 * t, h - 2 * t, Math.max(0, r - t));
    g.fill("evenodd");
});

EM_JS(void, tb_text, (const char* text, int px, int bold, int x, int baseline, unsigned color), {
    const g = window.tebrunCanvas.getContext("2d");
    g.font = (bold ? "bold " : "") + px + "px DejaVu Sans";
    g.textBaseline = "alphabetic";
    g.textAlign = "left";
    g.fillStyle = tebrunColor(color);
    g.fillText(UTF8ToString(text), x, baseline);
});

EM_JS(int, tb_measure, (const char* text, int px, int bold), {
    const c = window.tebrunMeasure || (window.tebrunMeasure = document.createElement("canvas").getContext("2d"));
    c.font = (bold ? "bold " : "") + px + "px DejaVu Sans";
    return Math.ceil(c.measureText(UTF8ToString(text)).width);
});
// clang-format on

unsigned pack(tebrun::Rgba c, float alpha = 1.0f) {
    const auto a = static_cast<unsigned>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * c.a));
    return (unsigned(c.r) << 24) | (unsigned(c.g) << 16) | (unsigned(c.b) << 8) | a;
}

int ascent(int px) { return (px * 1901 + 2047) / 2048; }
int descent(int px) { return (px * 483 + 2047) / 2048; }

}  // namespace

namespace tebrun {

CanvasPainter::CanvasPainter() = default;

void CanvasPainter::outputChanged() { havePrev_ = false; }

bool CanvasPainter::measure(const std::string& text, int px, bool bold, int& w, int& h) {
    if (text.empty()) return false;
    std::string key = std::to_string(px) + (bold ? "b|" : "r|") + text;
    auto it = widths_.find(key);
    if (it == widths_.end()) {
        if (widths_.size() > 20000) widths_.clear();
        it = widths_.emplace(std::move(key), tb_measure(text.c_str(), px, bold ? 1 : 0)).first;
    }
    w = it->second;
    h = ascent(px) + descent(px);
    return true;
}

int CanvasPainter::lineSkip(int px, bool) { return ascent(px) + descent(px); }

void CanvasPainter::drawText(const DrawCmd& c) {
    if (c.text.empty() || c.a <= 0.0f) return;
    const TextLayout l = layout(c.text, c.r, c.style);
    const PixelRect box = toPixels(c.r);
    int y = box.y + (box.h - l.height) / 2;
    for (const TextLayout::Line& ln : l.lines) {
        const int x0 = c.style.align == Align::Left    ? box.x
                       : c.style.align == Align::Right ? box.x + box.w - ln.inked
                                                       : box.x + (box.w - ln.inked) / 2;
        for (const TextLayout::Placed& it : ln.items)
            tb_text(it.text.c_str(), it.px, it.bold ? 1 : 0, x0 + it.x, y + (ln.h - it.h) + ascent(it.px),
                    pack(it.col, c.a));
        y += ln.h;
    }
}

void CanvasPainter::endFrame() {
    if (havePrev_ && prev_ == cmds_) return;  // the canvas still shows this frame
    ++painted_;
    tb_begin(outW_, outH_, pack(letterbox_));
    for (const DrawCmd& c : cmds_) {
        const PixelRect p = toPixels(c.r);
        switch (c.kind) {
            case DrawCmd::Gradient: {
                const PixelRect all = toPixels(FRect{0, 0, kCanvasW, kCanvasH});
                tb_gradient(all.x, all.y, all.w, all.h, pack(c.c), pack(c.c2));
                break;
            }
            case DrawCmd::Fill:
                if (c.c.a > 0) tb_fill(p.x, p.y, p.w, p.h, pack(c.c));
                break;
            case DrawCmd::Round: {
                if (c.c.a == 0 || p.w <= 0 || p.h <= 0) break;
                int rad = std::clamp(static_cast<int>(std::lround(c.a * scale_)), 0, std::min(p.w, p.h) / 2);
                if (rad < 2)
                    tb_fill(p.x, p.y, p.w, p.h, pack(c.c));
                else
                    tb_round(p.x, p.y, p.w, p.h, rad, pack(c.c));
                break;
            }
            case DrawCmd::Ring: {
                if (c.c.a == 0 || p.w <= 0 || p.h <= 0) break;
                const int th = std::max(1, static_cast<int>(std::lround(c.b * scale_)));
                const int rad =
                    std::clamp(static_cast<int>(std::lround(c.a * scale_)), th, std::max(th, std::min(p.w, p.h) / 2));
                tb_ring(p.x, p.y, p.w, p.h, rad, th, pack(c.c));
                break;
            }
            case DrawCmd::Text:
                drawText(c);
                break;
        }
    }
    prev_ = cmds_;
    havePrev_ = true;
}

}  // namespace tebrun
