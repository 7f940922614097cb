#include "app/tebrun/Painter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tebrun {
namespace {

std::uint32_t pack(Rgba c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

// A word-wrapping unit: one styled piece of a run.
struct Piece {
    std::string text;
    int px;
    bool bold;
    Rgba color;
    bool breakBefore;  // a newline starts before this piece
};

}  // namespace

Painter::Painter(SDL_Renderer* renderer, std::string fontRegular, std::string fontBold)
    : renderer_(renderer), regularPath_(std::move(fontRegular)), boldPath_(std::move(fontBold)) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        error_ = std::string("TTF_Init failed: ") + TTF_GetError();
        return;
    }
    fontsOk_ = font(32, false) != nullptr && font(32, true) != nullptr;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() {
    for (auto& [k, t] : textCache_) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : discs_) SDL_DestroyTexture(t);
    for (auto& [k, t] : rings_) SDL_DestroyTexture(t);
    if (gradient_) SDL_DestroyTexture(gradient_);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

void Painter::setOutputSize(int w, int h) {
    if (w == outW_ && h == outH_ && frame_ > 0) return;
    outW_ = std::max(1, w);
    outH_ = std::max(1, h);
    scale_ = std::min(outW_ / kCanvasW, outH_ / kCanvasH);
    offX_ = (outW_ - kCanvasW * scale_) / 2;
    offY_ = (outH_ - kCanvasH * scale_) / 2;
    // Everything was made for the old scale.
    for (auto& [k, t] : textCache_) SDL_DestroyTexture(t.tex);
    textCache_.clear();
    havePrev_ = false;  // everything is painted again at the new size
    for (auto& [k, t] : discs_) SDL_DestroyTexture(t);
    discs_.clear();
    for (auto& [k, t] : rings_) SDL_DestroyTexture(t);
    rings_.clear();
}

void Painter::toCanvas(int px, int py, float& cx, float& cy) const {
    cx = (px - offX_) / scale_;
    cy = (py - offY_) / scale_;
}

SDL_Rect Painter::toPixels(const FRect& r) const {
    int x0 = static_cast<int>(std::lround(offX_ + r.x * scale_));
    int y0 = static_cast<int>(std::lround(offY_ + r.y * scale_));
    int x1 = static_cast<int>(std::lround(offX_ + (r.x + r.w) * scale_));
    int y1 = static_cast<int>(std::lround(offY_ + (r.y + r.h) * scale_));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void Painter::beginFrame(Rgba letterbox) {
    ++frame_;
    letterbox_ = letterbox;
    cmds_.clear();
}

void Painter::drawGradient(Rgba top, Rgba bottom) {
    SDL_Rect dst = toPixels(FRect{0, 0, kCanvasW, kCanvasH});
    auto key = std::make_tuple(dst.w, dst.h, pack(top), pack(bottom));
    if (!gradient_ || key != gradientKey_) {
        if (gradient_) SDL_DestroyTexture(gradient_);
        gradient_ = nullptr;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, std::max(1, dst.h), 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        auto* px = static_cast<std::uint32_t*>(s->pixels);
        for (int y = 0; y < s->h; ++y) {
            float t = s->h > 1 ? float(y) / float(s->h - 1) : 0.0f;
            auto mix = [t](int a, int b) { return static_cast<std::uint32_t>(std::lround(a + (b - a) * t)); };
            px[y * (s->pitch / 4)] =
                0xff000000u | (mix(top.r, bottom.r) << 16) | (mix(top.g, bottom.g) << 8) | mix(top.b, bottom.b);
        }
        // Stretching a 1-pixel column every frame is slow in software; make the full-size texture once.
        SDL_Surface* full =
            SDL_CreateRGBSurfaceWithFormat(0, std::max(1, dst.w), std::max(1, dst.h), 32, SDL_PIXELFORMAT_ARGB8888);
        if (full) {
            for (int y = 0; y < full->h; ++y) {
                std::uint32_t v = px[y * (s->pitch / 4)];
                auto* row =
                    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(full->pixels) + y * full->pitch);
                std::fill(row, row + full->w, v);
            }
            gradient_ = SDL_CreateTextureFromSurface(renderer_, full);
            SDL_FreeSurface(full);
        }
        SDL_FreeSurface(s);
        if (!gradient_) return;
        SDL_SetTextureBlendMode(gradient_, SDL_BLENDMODE_NONE);
        gradientKey_ = key;
    }
    SDL_RenderCopy(renderer_, gradient_, nullptr, &dst);
}

// Opaque fills are plain copies; blending every pixel costs the software renderer far more.
void Painter::fillPixels(const SDL_Rect* rects, int n, Rgba c) {
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    for (int i = 0; i < n; ++i)  // an empty rectangle would still paint a line
        if (rects[i].w > 0 && rects[i].h > 0) SDL_RenderFillRect(renderer_, &rects[i]);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::drawFill(const FRect& r, Rgba c) {
    if (c.a == 0) return;
    SDL_Rect p = toPixels(r);
    fillPixels(&p, 1, c);
}

SDL_Texture* Painter::disc(int rad) {
    auto it = discs_.find(rad);
    if (it != discs_.end()) return it->second;
    int d = rad * 2;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d, d, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < d; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < d; ++x) {
            // Coverage from the distance of the pixel centre to the circle edge: a one-pixel soft edge.
            float dx = x + 0.5f - rad, dy = y + 0.5f - rad;
            float cover = std::clamp(rad - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            row[x] = (std::uint32_t(std::lround(cover * 255)) << 24) | 0x00ffffffu;
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    discs_[rad] = t;
    return t;
}

SDL_Texture* Painter::annulus(int rad, int thick) {
    auto key = std::make_pair(rad, thick);
    auto it = rings_.find(key);
    if (it != rings_.end()) return it->second;
    int d = rad * 2;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d, d, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < d; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < d; ++x) {
            float dx = x + 0.5f - rad, dy = y + 0.5f - rad;
            float dist = std::sqrt(dx * dx + dy * dy);
            float outer = std::clamp(rad - dist + 0.5f, 0.0f, 1.0f);
            float inner = std::clamp(dist - (rad - thick) + 0.5f, 0.0f, 1.0f);
            row[x] = (std::uint32_t(std::lround(outer * inner * 255)) << 24) | 0x00ffffffu;
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    rings_[key] = t;
    return t;
}

void Painter::drawRoundRect(const FRect& r, float radius, Rgba c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    SDL_Rect p = toPixels(r);
    int rad = static_cast<int>(std::lround(radius * scale_));
    rad = std::clamp(rad, 0, std::min(p.w, p.h) / 2);
    if (rad < 2) {
        drawFill(r, c);
        return;
    }
    SDL_Texture* t = disc(rad);
    if (!t) {
        drawFill(r, c);
        return;
    }
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    int d = rad * 2;
    SDL_Rect q[4][2] = {
        {{0, 0, rad, rad}, {p.x, p.y, rad, rad}},
        {{rad, 0, rad, rad}, {p.x + p.w - rad, p.y, rad, rad}},
        {{0, rad, rad, rad}, {p.x, p.y + p.h - rad, rad, rad}},
        {{rad, rad, rad, rad}, {p.x + p.w - rad, p.y + p.h - rad, rad, rad}},
    };
    (void)d;
    for (auto& [src, dst] : q) SDL_RenderCopy(renderer_, t, &src, &dst);
    SDL_Rect bands[3] = {
        {p.x + rad, p.y, p.w - 2 * rad, rad},
        {p.x, p.y + rad, p.w, p.h - 2 * rad},
        {p.x + rad, p.y + p.h - rad, p.w - 2 * rad, rad},
    };
    fillPixels(bands, 3, c);
}

void Painter::drawRing(const FRect& r, float radius, float thickness, Rgba c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    SDL_Rect p = toPixels(r);
    int th = std::max(1, static_cast<int>(std::lround(thickness * scale_)));
    int rad = static_cast<int>(std::lround(radius * scale_));
    rad = std::clamp(rad, th, std::max(th, std::min(p.w, p.h) / 2));
    SDL_Texture* t = annulus(rad, th);
    if (!t) return;
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_Rect q[4][2] = {
        {{0, 0, rad, rad}, {p.x, p.y, rad, rad}},
        {{rad, 0, rad, rad}, {p.x + p.w - rad, p.y, rad, rad}},
        {{0, rad, rad, rad}, {p.x, p.y + p.h - rad, rad, rad}},
        {{rad, rad, rad, rad}, {p.x + p.w - rad, p.y + p.h - rad, rad, rad}},
    };
    for (auto& [src, dst] : q) SDL_RenderCopy(renderer_, t, &src, &dst);
    SDL_Rect edges[4] = {
        {p.x + rad, p.y, p.w - 2 * rad, th},
        {p.x + rad, p.y + p.h - th, p.w - 2 * rad, th},
        {p.x, p.y + rad, th, p.h - 2 * rad},
        {p.x + p.w - th, p.y + rad, th, p.h - 2 * rad},
    };
    fillPixels(edges, 4, c);
}

TTF_Font* Painter::font(int px, bool bold) {
    px = std::clamp(px, 4, 400);
    auto key = std::make_pair(px, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), px);
    if (!f && error_.empty()) error_ = std::string("cannot open font: ") + TTF_GetError();
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

Painter::Cached* Painter::glyphs(const std::string& s, int px, bool bold) {
    std::string key = std::to_string(px) + (bold ? "b|" : "r|") + s;
    auto it = textCache_.find(key);
    if (it != textCache_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    TTF_Font* f = font(px, bold);
    if (!f) return nullptr;
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) return nullptr;
    Cached c;
    c.tex = SDL_CreateTextureFromSurface(renderer_, surf);
    c.w = surf->w;
    c.h = surf->h;
    c.used = frame_;
    SDL_FreeSurface(surf);
    if (!c.tex) return nullptr;
    SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
    return &textCache_.emplace(key, c).first->second;
}

float Painter::lineWidth(const std::string& plain, float size, bool bold) {
    int px = static_cast<int>(std::lround(size * scale_));
    TTF_Font* f = font(px, bold);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, plain.c_str(), &w, &h) != 0) return 0;
    return w / scale_;
}

Painter::Layout Painter::layout(const std::string& source, const FRect& r, const TextStyle& style) {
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
    Layout out;
    out.lines.emplace_back();
    const int maxW = static_cast<int>(r.w * scale_);
    for (const Piece& p : pieces) {
        Cached* c = p.text.empty() ? nullptr : glyphs(p.text, p.px, p.bold);
        int w = c ? c->w : 0;
        int h = c ? c->h : TTF_FontLineSkip(font(p.px, p.bold));
        if (p.breakBefore || (style.wrap && out.lines.back().w > 0 && out.lines.back().w + w > maxW))
            out.lines.emplace_back();
        Line& ln = out.lines.back();
        if (c) ln.items.push_back(Placed{c, p.color, ln.w});
        ln.w += w;
        ln.h = std::max(ln.h, h);
        // A line's last space takes no room on screen.
        ln.inked = ln.w;
        if (c && p.text.back() == ' ') {
            const std::string word = p.text.substr(0, p.text.find_last_not_of(' ') + 1);
            Cached* bare = word.empty() ? nullptr : glyphs(word, p.px, p.bold);
            ln.inked = ln.w - w + (bare ? bare->w : 0);
        }
    }
    for (const Line& ln : out.lines) out.height += ln.h;
    return out;
}

FRect Painter::textBox(const std::string& source, const FRect& r, const TextStyle& style) {
    if (source.empty()) return FRect{r.x + r.w / 2, r.y + r.h / 2, 0, 0};
    const Layout l = layout(source, r, style);
    float widest = 0;
    for (const Line& ln : l.lines) widest = std::max(widest, static_cast<float>(ln.inked));
    const float w = widest / scale_, h = static_cast<float>(l.height) / scale_;
    const float x = style.align == Align::Left    ? r.x
                    : style.align == Align::Right ? r.x + r.w - w
                                                  : r.x + (r.w - w) / 2;
    return FRect{x, r.y + (r.h - h) / 2, w, h};
}

void Painter::drawText(const std::string& source, const FRect& r, const TextStyle& style, float alpha) {
    if (source.empty() || alpha <= 0.0f) return;
    const Layout l = layout(source, r, style);
    SDL_Rect box = toPixels(r);
    int y = box.y + (box.h - l.height) / 2;
    auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    for (const Line& ln : l.lines) {
        int x0 = style.align == Align::Left    ? box.x
                 : style.align == Align::Right ? box.x + box.w - ln.inked
                                               : box.x + (box.w - ln.inked) / 2;
        for (const Placed& it : ln.items) {
            SDL_SetTextureColorMod(it.c->tex, it.col.r, it.col.g, it.col.b);
            SDL_SetTextureAlphaMod(it.c->tex, static_cast<std::uint8_t>(it.col.a * a / 255));
            SDL_Rect dst{x0 + it.x, y + (ln.h - it.c->h), it.c->w, it.c->h};
            SDL_RenderCopy(renderer_, it.c->tex, nullptr, &dst);
        }
        y += ln.h;
    }
}

// [SECTION] recording and replay
//
// Drawing calls are recorded; endFrame() paints them. On an output that keeps its pixels (the
// headless surface) only the area whose commands changed since the last frame is repainted, so
// a steady screen costs a comparison instead of a software rasterisation.

bool Painter::Cmd::operator==(const Cmd& o) const {
    return kind == o.kind && r.x == o.r.x && r.y == o.r.y && r.w == o.r.w && r.h == o.r.h && c == o.c && c2 == o.c2 &&
           a == o.a && b == o.b && text == o.text && style.color == o.style.color && style.size == o.style.size &&
           style.bold == o.style.bold && style.align == o.style.align && style.wrap == o.style.wrap;
}

SDL_Rect Painter::bounds(const Cmd& c) const {
    if (c.kind == Cmd::Gradient) return toPixels(FRect{0, 0, kCanvasW, kCanvasH});
    FRect r = c.r;
    if (c.kind == Cmd::Text) r = FRect{r.x - r.w, r.y - r.h / 2, r.w * 3, r.h * 2};  // text may overflow its box
    SDL_Rect p = toPixels(r);
    return SDL_Rect{p.x - 2, p.y - 2, p.w + 4, p.h + 4};
}

void Painter::execute(const Cmd& c) {
    switch (c.kind) {
        case Cmd::Gradient:
            drawGradient(c.c, c.c2);
            break;
        case Cmd::Fill:
            drawFill(c.r, c.c);
            break;
        case Cmd::Round:
            drawRoundRect(c.r, c.a, c.c);
            break;
        case Cmd::Ring:
            drawRing(c.r, c.a, c.b, c.c);
            break;
        case Cmd::Text:
            drawText(c.text, c.r, c.style, c.a);
            break;
    }
}

void Painter::gradient(Rgba top, Rgba bottom) {
    Cmd c;
    c.kind = Cmd::Gradient;
    c.c = top;
    c.c2 = bottom;
    cmds_.push_back(std::move(c));
}

void Painter::fill(const FRect& r, Rgba col) {
    if (col.a == 0) return;
    Cmd c;
    c.kind = Cmd::Fill;
    c.r = r;
    c.c = col;
    cmds_.push_back(std::move(c));
}

void Painter::roundRect(const FRect& r, float radius, Rgba col) {
    if (col.a == 0 || r.w <= 0 || r.h <= 0) return;
    Cmd c;
    c.kind = Cmd::Round;
    c.r = r;
    c.a = radius;
    c.c = col;
    cmds_.push_back(std::move(c));
}

void Painter::ring(const FRect& r, float radius, float thickness, Rgba col) {
    if (col.a == 0 || r.w <= 0 || r.h <= 0) return;
    Cmd c;
    c.kind = Cmd::Ring;
    c.r = r;
    c.a = radius;
    c.b = thickness;
    c.c = col;
    cmds_.push_back(std::move(c));
}

void Painter::text(const std::string& source, const FRect& r, const TextStyle& style, float alpha) {
    if (source.empty() || alpha <= 0.0f) return;
    Cmd c;
    c.kind = Cmd::Text;
    c.r = r;
    c.text = source;
    c.style = style;
    c.a = alpha;
    cmds_.push_back(std::move(c));
}

void Painter::endFrame() {
    SDL_Rect damage{0, 0, outW_, outH_};
    bool full = !retained_ || !havePrev_ || prev_.size() != cmds_.size();
    if (!full) {
        bool any = false;
        SDL_Rect u{};
        for (std::size_t i = 0; i < cmds_.size(); ++i) {
            if (cmds_[i] == prev_[i]) continue;
            for (const SDL_Rect& b : {bounds(cmds_[i]), bounds(prev_[i])}) {
                if (!any)
                    u = b;
                else
                    SDL_UnionRect(&u, &b, &u);
                any = true;
            }
        }
        if (!any) {
            lastDamage_ = 0;
            prev_.swap(cmds_);
            return;  // nothing changed: the output still holds this frame
        }
        SDL_Rect screen{0, 0, outW_, outH_};
        SDL_IntersectRect(&u, &screen, &damage);
    }
    lastDamage_ = double(damage.w) * damage.h / (double(outW_) * outH_);
    if (!full) SDL_RenderSetClipRect(renderer_, &damage);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, letterbox_.r, letterbox_.g, letterbox_.b, 255);
    SDL_RenderFillRect(renderer_, &damage);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const Cmd& c : cmds_) {
        SDL_Rect b = bounds(c);
        if (full || SDL_HasIntersection(&b, &damage)) execute(c);
    }
    if (!full) SDL_RenderSetClipRect(renderer_, nullptr);
    prev_.swap(cmds_);
    havePrev_ = true;

    if (frame_ % 120 != 0 || textCache_.size() < 256) return;
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (frame_ - it->second.used > 120) {
            SDL_DestroyTexture(it->second.tex);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tebrun
