#pragma once
// The desktop's drawing backend: paints the recorded scene (app/scene/ScenePainter.hpp) with
// SDL and measures text with SDL_ttf. Every texture is made at output resolution so text and
// rounded corners stay crisp at any window size.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/scene/ScenePainter.hpp"

namespace tebrun {

class Painter : public ScenePainter {
public:
    Painter(SDL_Renderer* renderer, std::string fontRegular, std::string fontBold);
    ~Painter() override;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool fontsOk() const { return fontsOk_; }
    const std::string& error() const { return error_; }

    // Paints what the frame recorded (only the changed area when the output is retained) and
    // drops cached textures not used for a while.
    void endFrame() override;
    // The output keeps its pixels between frames (a surface, not a swapped window buffer).
    void setRetained(bool retained) {
        retained_ = retained;
        havePrev_ = false;
    }
    // Share of the output repainted by the last endFrame(), 0..1.
    double lastDamage() const { return lastDamage_; }

protected:
    bool measure(const std::string& text, int px, bool bold, int& w, int& h) override;
    int lineSkip(int px, bool bold) override;
    void outputChanged() override;

private:
    void drawGradient(Rgba top, Rgba bottom);
    void drawFill(const FRect& r, Rgba c);
    void drawRoundRect(const FRect& r, float radius, Rgba c);
    void drawRing(const FRect& r, float radius, float thickness, Rgba c);
    void drawText(const std::string& source, const FRect& r, const TextStyle& style, float alpha);
    void execute(const DrawCmd& c);
    SDL_Rect bounds(const DrawCmd& c) const;

    std::vector<DrawCmd> prev_;
    bool retained_{false}, havePrev_{false};
    double lastDamage_{1};

    struct Cached {
        SDL_Texture* tex{nullptr};
        int w{0}, h{0};
        std::uint64_t used{0};
    };
    TTF_Font* font(int px, bool bold);
    Cached* glyphs(const std::string& s, int px, bool bold);
    SDL_Texture* disc(int radiusPx);
    SDL_Texture* annulus(int radiusPx, int thicknessPx);
    SDL_Rect pixels(const FRect& r) const;
    void fillPixels(const SDL_Rect* rects, int n, Rgba c);

    SDL_Renderer* renderer_;
    std::string regularPath_, boldPath_;
    bool fontsOk_{false};
    std::string error_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Cached> textCache_;
    std::map<int, SDL_Texture*> discs_;
    std::map<std::pair<int, int>, SDL_Texture*> rings_;
    SDL_Texture* gradient_{nullptr};
    std::tuple<int, int, std::uint32_t, std::uint32_t> gradientKey_{};
};

}  // namespace tebrun
