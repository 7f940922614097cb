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
    // Decoration: a few soft number bubbles around the title, clear of its text and the subtitle's,
    // and of the game panel's header along the top (GamePanel); the main panel's stars and points
    // sit beside the lives (MainMenuPanel).
    const struct {
        float x, y, s;
        const char* t;
    } bubbles[] = {{18, 176, 84, "7"}, {618, 176, 84, "+"}};
    for (const auto& b : bubbles) {
        GameObject& bb = image(rt, &menu, "bubble", Rect{b.x, b.y, b.s, b.s}, kGlass, "circle");
        label(rt, &bb, "t", Rect{0, 0, b.s, b.s}, b.t, int(b.s * 0.5f), tint(kOnDark, 0.35f), true);
    }
    label(rt, &menu, "title", Rect{0, 150, 720, 150}, cap.title, 112, kGold, true);
    label(rt, &menu, "subtitle", Rect{0, 290, 720, 60}, cap.subtitle, 34, kOnDarkSoft);
    GameObject& lives = image(rt, &menu, "lives", Rect{250, 370, 220, 70}, tint(kBad, 0.9f), "pill shadow");
    // The heart ends and the count starts at the middle, so "♥ 5" sits centred in the pill.
    label(rt, &lives, "heart", Rect{0, 0, 102, 70}, "♥", 44, kOnDark, true, TextAlign::Right);
    engine::Text& count =
        label(rt, &lives, indexed("hakPaneller", 0), Rect{118, 0, 102, 70}, "", 40, kOnDark, true, TextAlign::Left);
    addLivesLabel(*ctx.partners.player, 0, &count.gameObject());

    struct Entry {
        const char* name;
        std::string_view caption;
        engine::Color color;
        float y;
        engine::ObjectRef* handle;
    };
    const Entry entries[] = {
        {"levels", cap.levels, kPrimary, 452, &p.levels},
        {"daily", cap.daily, kGood, 543, &p.daily},
        {"duel", cap.duel, kBad, 634, &p.duel},
        {"practice", cap.practice, kSecondary, 725, &p.practice},
        {"fiveSeries", cap.fiveSeries, kViolet, 816, &p.fiveSeries},
        {"timedSeries", cap.timedSeries, kViolet, 907, &p.timedSeries},
    };
    // Six entries between the lives (to 440) and the main panel's row of boards and achievements
    // (from 1000).
    for (const auto& e : entries)
        *e.handle =
            button(rt, &menu, e.name, Rect{90, e.y, 540, 84}, e.caption, e.color, kOnDark, 40, "round:34 shadow")
                .gameObject();
    // The bottom rows: the daily gift right of the settings (LivesAdvertPanel), the main panel's
    // boards and achievements above them (MainMenuPanel).
    p.openSettings =
        button(rt, &menu, "openSettings", Rect{50, 1110, 300, 90}, "⚙ " + sv(cap.settings), kGlass, kOnDark, 34, "pill")
            .gameObject();
    return p;
}

}  // namespace screens
