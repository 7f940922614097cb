#include "game/screens/MenuPanel.hpp"

#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

MenuPanel buildMenu(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    MenuPanel p;
    GameObject& menu = page(rt, "menu");
    p.root = menu;
    // Decoration: a few soft number bubbles behind the title.
    const struct {
        float x, y, s;
        const char* t;
    } bubbles[] = {
        {40, 70, 110, "7"}, {560, 110, 130, "+"}, {600, 330, 90, "3"}, {60, 310, 80, "×"}, {300, 40, 70, "9"}};
    for (const auto& b : bubbles) {
        GameObject& bb = image(rt, &menu, "bubble", Rect{b.x, b.y, b.s, b.s}, kGlass, "circle");
        label(rt, &bb, "t", Rect{0, 0, b.s, b.s}, b.t, int(b.s * 0.5f), tint(kOnDark, 0.35f), true);
    }
    label(rt, &menu, "title", Rect{0, 150, 720, 150}, cap.title, 112, kGold, true);
    label(rt, &menu, "subtitle", Rect{0, 290, 720, 60}, cap.subtitle, 34, kOnDarkSoft);
    GameObject& lives = image(rt, &menu, "lives", Rect{250, 370, 220, 70}, tint(kBad, 0.9f), "pill shadow");
    label(rt, &lives, "heart", Rect{20, 0, 70, 70}, "♥", 44, kOnDark, true);
    engine::Text& count =
        label(rt, &lives, indexed("hakPaneller", 0), Rect{90, 0, 110, 70}, "", 40, kOnDark, true, TextAlign::Left);
    addLivesLabel(*ctx.partners.player, 0, &count.gameObject());

    struct Entry {
        const char* name;
        std::string_view caption;
        engine::Color color;
        float y;
        engine::ObjectRef* handle;
    };
    const Entry entries[] = {
        {"levels", cap.levels, kPrimary, 490, &p.levels},
        {"practice", cap.practice, kSecondary, 640, &p.practice},
        {"fiveSeries", cap.fiveSeries, kViolet, 790, &p.fiveSeries},
        {"timedSeries", cap.timedSeries, kViolet, 940, &p.timedSeries},
    };
    for (const auto& e : entries)
        *e.handle =
            button(rt, &menu, e.name, Rect{90, e.y, 540, 124}, e.caption, e.color, kOnDark, 48, "round:40 shadow")
                .gameObject();
    p.openSettings = button(rt, &menu, "openSettings", Rect{210, 1110, 300, 90}, "⚙ " + sv(cap.settings), kGlass,
                            kOnDark, 34, "pill")
                         .gameObject();
    return p;
}

}  // namespace screens
