/*
 * Builds the dialog for the level chosen on the map and gives its panel and empty labels to the
 * level selection, which is expected to fill them. Back is handled here, while start is returned
 * without a handler.
 */
#include "game/screens/LevelPanel.hpp"

#include "game/play/levelManager.hpp"
#include "game/screens/ScreenSetup.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using namespace style;

LevelPanel buildLevelPanel(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    LevelPanel p;
    Dialog d = screenDialog(ctx, "levelPanel", 330, 560);
    p.root = d.layer;
    // The ribbon starts 40 above the card and is 84 high, so 44 of it overlaps the card.
    GameObject& ribbon = image(rt, d.card, "ribbon", Rect{150, -40, 320, 84}, kPrimary, "pill shadow");
    engine::Text& name2 = label(rt, &ribbon, "levelText11", Rect{0, 0, 320, 84}, "", 40, kOnDark, true);
    auto& stars = label(rt, d.card, "stars", Rect{0, 70, 620, 90}, "", 64, kGold, true);
    // The stars label has its own component, which needs the level selection to read from.
    stars.gameObject().addComponent<LevelStars>().levels = ctx.partners.levels;
    engine::Text& name = label(rt, d.card, "levelText1", Rect{0, 160, 620, 80}, "", 60, kInk, true);
    engine::Text& task = label(rt, d.card, "levelText2", Rect{40, 240, 540, 100}, "", 36, kInkSoft);
    p.start =
        button(rt, d.card, "start", Rect{50, 350, 520, 110}, "▶ " + sv(cap.start), kGood, kOnDark, 50).gameObject();
    p.back = button(rt, d.card, "back", Rect{50, 474, 520, 70}, cap.back, kSoft, kInk, 32, "round:26").gameObject();

    levelManager& levels = *ctx.partners.levels;
    levels.levelPanel = p.root;
    levels.levelText1 = &name;
    levels.levelText11 = &name2;
    levels.levelText2 = &task;
    engine::Ref<levelManager> L = ctx.partners.levels;
    engine::Ref<PanelKapat> close = behaviour<PanelKapat>(p.back);
    // Tells the closing component which panel to close; it has to be set before back can be
    // pressed.
    close->pnl = p.root;
    // The level selection steps back first, and only then is the panel closed.
    onClick(p.back, [L, close] {
        L->levelGeri();
        close->PanelKapa();
    });
    return p;
}

}  // namespace screens
