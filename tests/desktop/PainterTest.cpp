// The retained painter repaints only what changed; the result must match a full repaint.
#include "app/tebrun/Painter.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace tebrun;

namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Canvas {
    SDL_Surface* surface{SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888)};
    SDL_Renderer* renderer{SDL_CreateSoftwareRenderer(surface)};
    ~Canvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// Two scenes of a board-like screen that differ in a few places (a countdown, a moved tile, a
// label's colour), drawn through the same calls the scene drawer makes.
void scene(Painter& p, int step, int seconds, int tile) {
    p.beginFrame(Rgba{10, 10, 30, 255});
    p.gradient(Rgba{72, 52, 170, 255}, Rgba{27, 21, 80, 255});
    p.roundRect(FRect{110, 232, 500, 178}, 46, Rgba{255, 201, 60, 255});
    p.text("<color=lime>12</color>3", FRect{110, 268, 500, 140}, TextStyle{{43, 36, 99, 255}, 110, true});
    p.roundRect(FRect{566, 22, 130, 130}, 65, Rgba{255, 255, 255, 255});
    p.text(std::to_string(seconds), FRect{566, 22, 130, 130}, TextStyle{{43, 36, 99, 255}, 58, true});
    p.roundRect(FRect{24.0f + tile * 108, 928, 96, 116}, 26, Rgba{255, 247, 232, 255});
    p.ring(FRect{40, 600, 300, 80}, 20, 4, Rgba{255, 138, 61, static_cast<std::uint8_t>(step % 2 ? 255 : 120)});
    p.fill(FRect{0, 1200, 720, 80}, Rgba{0, 0, 0, static_cast<std::uint8_t>(40 + step * 40)});
    p.endFrame();
}

double largestDifference(SDL_Surface* a, SDL_Surface* b) {
    int worst = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* ra = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(a->pixels) + y * a->pitch);
        auto* rb = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x)
            for (int s = 0; s < 24; s += 8)
                worst = std::max(worst, std::abs(int((ra[x] >> s) & 0xff) - int((rb[x] >> s) & 0xff)));
    }
    return worst;
}

}  // namespace

TEST(Painter, RetainedRepaintMatchesAFullRepaint) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        Canvas retained, fresh;
        Painter kept(retained.renderer, kRegular, kBold);
        ASSERT_TRUE(kept.fontsOk()) << kept.error();
        kept.setOutputSize(720, 1280);
        kept.setRetained(true);
        for (int step = 0; step < 4; ++step) scene(kept, step, 30 - step, step);  // tiles, colours, time
        scene(kept, 3, 26, 3);                                                    // only the countdown: a small area
        EXPECT_GT(kept.lastDamage(), 0.0);
        EXPECT_LT(kept.lastDamage(), 0.2);
        scene(kept, 3, 26, 3);  // the same frame again: nothing to repaint
        EXPECT_EQ(kept.lastDamage(), 0.0);
        scene(kept, 3, 26, 1);  // a tile moves back: where it was must be repainted too
        EXPECT_LT(kept.lastDamage(), 0.2);

        Painter whole(fresh.renderer, kRegular, kBold);
        whole.setOutputSize(720, 1280);
        scene(whole, 3, 26, 1);
        // Anti-aliased edges may round differently by a step or two; anything more is a stale pixel.
        EXPECT_LE(largestDifference(retained.surface, fresh.surface), 2);
    }
    TTF_Quit();
}
