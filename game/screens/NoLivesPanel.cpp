#include "game/screens/NoLivesPanel.hpp"

#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"

namespace screens {

using engine::Rect;
using namespace style;

NoLivesPanel buildNoLives(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    const AdvertCaptions& ac = advertCaptions(ctx.rt, ctx.lang);
    NoLivesPanel p;
    Dialog d = screenDialog(ctx, "hakYokPanel", 330, 620);
    p.root = d.layer;
    label(rt, d.card, "heart", Rect{0, 16, 620, 120}, "♥", 90, kBad, true);
    label(rt, d.card, "title", Rect{0, 138, 620, 70}, cap.noLives, 48, kInk, true);
    label(rt, d.card, "line", Rect{30, 210, 560, 80}, cap.noLivesLine, 30, kInkSoft);
    p.status = &label(rt, d.card, "status", Rect{30, 294, 560, 80}, "", 26, kBad, true);
    p.watch = button(rt, d.card, "watch", Rect{50, 388, 520, 104}, ac.watchForLives, kPrimary).gameObject();
    p.ok = button(rt, d.card, "ok", Rect{50, 510, 520, 84}, cap.ok, kSoft, kInk, 34, "round:26").gameObject();

    ctx.partners.player->hakYokPanel = p.root;
    engine::Ref<PanelKapat> close = behaviour<PanelKapat>(p.ok);
    close->pnl = p.root;
    onClick(p.ok, [close, status = p.status] {
        status->text.clear();
        close->PanelKapa();
    });
    return p;
}

}  // namespace screens
