#include "app/tebrun/Painter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tebrun {
namespace {

std::uint32_t pack(Rgba c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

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

void Painter::outputChanged() {
    // Everything was made for the old scale.
    for (auto& [k, t] : textCache_) SDL_DestroyTexture(t.tex);
    textCache_.clear();
    havePrev_ = false;  // everything is painted again at the new size
    for (auto& [k, t] : discs_) SDL_DestroyTexture(t);
    discs_.clear();
    for (auto& [k, t] : rings_) SDL_DestroyTexture(t);
    rings_.clear();
}

SDL_Rect Painter::pixels(const FRect& r) const {
    const PixelRect p = toPixels(r);
    return SDL_Rect{p.x, p.y, p.w, p.h};
}

void Painter::drawGradient(Rgba top, Rgba bottom) {
    SDL_Rect dst = pixels(FRect{0, 0, kCanvasW, kCanvasH});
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
    SDL_Rect p = pixels(r);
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
    SDL_Rect p = pixels(r);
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
    SDL_Rect p = pixels(r);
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

bool Painter::measure(const std::string& text, int px, bool bold, int& w, int& h) {
    Cached* c = glyphs(text, px, bold);
    if (!c) return false;
    w = c->w;
    h = c->h;
    return true;
}

int Painter::lineSkip(int px, bool bold) { return TTF_FontLineSkip(font(px, bold)); }

void Painter::drawText(const std::string& source, const FRect& r, const TextStyle& style, float alpha) {
    if (source.empty() || alpha <= 0.0f) return;
    const TextLayout l = layout(source, r, style);
    SDL_Rect box = pixels(r);
    int y = box.y + (box.h - l.height) / 2;
    auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    for (const TextLayout::Line& ln : l.lines) {
        int x0 = style.align == Align::Left    ? box.x
                 : style.align == Align::Right ? box.x + box.w - ln.inked
                                               : box.x + (box.w - ln.inked) / 2;
        for (const TextLayout::Placed& it : ln.items) {
            Cached* c = glyphs(it.text, it.px, it.bold);  // made while laying out
            if (!c) continue;
            SDL_SetTextureColorMod(c->tex, it.col.r, it.col.g, it.col.b);
            SDL_SetTextureAlphaMod(c->tex, static_cast<std::uint8_t>(it.col.a * a / 255));
            SDL_Rect dst{x0 + it.x, y + (ln.h - c->h), c->w, c->h};
            SDL_RenderCopy(renderer_, c->tex, nullptr, &dst);
        }
        y += ln.h;
    }
}

// [SECTION] replay
//
// Drawing calls are recorded by the scene painter; endFrame() paints them. On an output that keeps its pixels (the
// headless surface) only the area whose commands changed since the last frame is repainted, so
// a steady screen costs a comparison instead of a software rasterisation.

SDL_Rect Painter::bounds(const DrawCmd& c) const {
    if (c.kind == DrawCmd::Gradient) return pixels(FRect{0, 0, kCanvasW, kCanvasH});
    FRect r = c.r;
    if (c.kind == DrawCmd::Text) r = FRect{r.x - r.w, r.y - r.h / 2, r.w * 3, r.h * 2};  // text may overflow its box
    SDL_Rect p = pixels(r);
    return SDL_Rect{p.x - 2, p.y - 2, p.w + 4, p.h + 4};
}

void Painter::execute(const DrawCmd& c) {
    switch (c.kind) {
        case DrawCmd::Gradient:
            drawGradient(c.c, c.c2);
            break;
        case DrawCmd::Fill:
            drawFill(c.r, c.c);
            break;
        case DrawCmd::Round:
            drawRoundRect(c.r, c.a, c.c);
            break;
        case DrawCmd::Ring:
            drawRing(c.r, c.a, c.b, c.c);
            break;
        case DrawCmd::Text:
            drawText(c.text, c.r, c.style, c.a);
            break;
    }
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
    for (const DrawCmd& c : cmds_) {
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
