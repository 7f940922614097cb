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
    Dialog d = screenDialog(ctx, "hakYokPanel", 400, 440);
    p.root = d.layer;
    label(rt, d.card, "heart", Rect{0, 30, 620, 110}, "♥", 100, kBad, true);
    label(rt, d.card, "title", Rect{0, 150, 620, 70}, cap.noLives, 48, kInk, true);
    label(rt, d.card, "line", Rect{30, 220, 560, 60}, cap.noLivesLine, 32, kInkSoft);
    p.ok = button(rt, d.card, "ok", Rect{50, 310, 520, 96}, cap.ok, kPrimary).gameObject();

    ctx.partners.player->hakYokPanel = p.root;
    engine::Ref<PanelKapat> close = behaviour<PanelKapat>(p.ok);
    close->pnl = p.root;
    onClick(p.ok, [close] { close->PanelKapa(); });
    return p;
}

}  // namespace screens
