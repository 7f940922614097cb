// The label check the headless tours run: a text that needs more lines than its rectangle holds,
// a word wider than it, or two neighbouring labels whose texts meet are reported; a text that
// fits is not.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scene/SceneDrawer.hpp"
#include "app/tebrun/Painter.hpp"
#include "engine/Engine.hpp"

using namespace tebrun;

namespace {

// Both fonts must be installed at these paths, or the fontsOk() assertion stops the test. The
// expected faults also depend on their glyph widths.
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// An off-screen 720 x 1280 scene with one card as the parent of the labels; the software renderer
// draws into a surface, so no window is needed.
struct Stage {
    SDL_Surface* surface{SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888)};
    SDL_Renderer* renderer{SDL_CreateSoftwareRenderer(surface)};
    std::unique_ptr<Painter> painter;
    std::unique_ptr<SceneDrawer> drawer;
    engine::Runtime rt;
    engine::GameObject* card{nullptr};

    Stage() {
        painter = std::make_unique<Painter>(renderer, kRegular, kBold);
        painter->setOutputSize(720, 1280);
        drawer = std::make_unique<SceneDrawer>(*painter);
        card = &rt.createObject("card");
        card->rect = engine::Rect{50, 300, 620, 600};
    }
    // Teardown runs in reverse order of construction. The resets must be explicit because members
    // are destroyed only after this body, when the renderer they were built on would already be
    // gone.
    ~Stage() {
        drawer.reset();
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The card is the parent, which is why faults name a label as "card/title".
    void label(const char* name, engine::Rect r, const std::string& text, int size) {
        engine::GameObject& o = rt.createObject(name, card);
        o.rect = r;
        auto& t = o.addComponent<engine::Text>();
        t.text = text;
        t.fontSize = size;
        t.bold = true;
    }
    // Faults are collected by drawing, so a whole frame is run before they are read.
    std::vector<std::string> faults() {
        painter->beginFrame(Rgba{0, 0, 0, 255});
        drawer->draw(rt, PointerState{});
        painter->endFrame();
        return drawer->labelFaults();
    }
};

TEST(LabelCheck, ReportsWhatDoesNotFitAndOnlyThat) {
    // Passing 0 starts SDL without any subsystem, so no display is required.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_Init(0);
    struct Case {
        const char* name;
        engine::Rect title, line;
        const char* titleText;
        int size;
        std::vector<std::string> faults;  // the start of each fault reported
    };
    // The first two cases differ only in font size: at 50 the title fits, at 58 it wraps and runs
    // into the line below, giving two faults. In the last case the title's rectangle ends at 170 +
    // 70 = 240 while the line's starts at 236; this overlap of 4 is no fault, because the texts
    // themselves do not meet.
    const Case cases[] = {
        {"FitsOnOneLine", {0, 170, 620, 70}, {0, 240, 620, 50}, "Se acabó el tiempo", 50, {}},
        {"WrapsOntoTheLineBelow",
         {0, 170, 620, 70},
         {0, 240, 620, 50},
         "Se acabó el tiempo",
         58,
         {"card/title \"Se acabó el tiempo\": its text takes", "card/title \"Se acabó el tiempo\" overlaps card/line"}},
        {"AWordWiderThanItsRectangle",
         {200, 100, 120, 70},
         {0, 240, 620, 50},
         "Reintentar",
         40,
         {"card/title \"Reintentar\": its text takes"}},
        {"RectanglesApartTextsApart", {0, 170, 620, 70}, {0, 236, 620, 50}, "Tebrikler!", 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        ASSERT_TRUE(s.painter->fontsOk()) << s.painter->error();
        s.label("title", c.title, c.titleText, c.size);
        s.label("line", c.line, "¡Suerte la próxima vez!", 32);
        const std::vector<std::string> faults = s.faults();
        // The sizes must match before the loop indexes both lists; this also catches any extra
        // fault.
        ASSERT_EQ(faults.size(), c.faults.size()) << ::testing::PrintToString(faults);
        // rfind with position 0 matches only at the start, so the rest of the message may vary.
        for (std::size_t i = 0; i < faults.size(); ++i) EXPECT_EQ(faults[i].rfind(c.faults[i], 0), 0u) << faults[i];
    }
}

}  // namespace
