#include "game/screens/NoLivesPanel.hpp"

#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"

namespace screens {

using engine::Rect;
using namespace style;

NoLivesPanel buildNoLives(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    NoLivesPanel p;
    Dialog d = screenDialog(ctx, "hakYokPanel", 360, 540);
    p.root = d.layer;
    label(rt, d.card, "heart", Rect{0, 30, 620, 120}, "♥", 100, kBad, true);
    label(rt, d.card, "title", Rect{0, 150, 620, 70}, cap.noLives, 48, kInk, true);
    label(rt, d.card, "line", Rect{30, 220, 560, 60}, cap.noLivesLine, 32, kInkSoft);
    p.practice = button(rt, d.card, "practice", Rect{50, 310, 520, 100}, cap.practice, kSecondary).gameObject();
    p.ok = button(rt, d.card, "ok", Rect{50, 426, 520, 84}, cap.ok, kSoft, kInk, 34, "round:26").gameObject();

    ctx.partners.player->hakYokPanel = p.root;
    engine::Ref<PanelKapat> close = behaviour<PanelKapat>(p.ok);
    close->pnl = p.root;
    onClick(p.ok, [close] { close->PanelKapa(); });
    return p;
}

}  // namespace screens
