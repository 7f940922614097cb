#include "game/screens/WarningPanel.hpp"

#include "game/online/kayitPanelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::Rect;
using namespace style;

WarningPanel buildWarning(PanelContext& ctx, const StartPanel& start) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    WarningPanel p;
    Dialog d = screenDialog(ctx, "uyarı", 330, 620);
    p.root = d.layer;
    label(rt, d.card, "title", Rect{0, 30, 620, 70}, "⚠ " + sv(cap.warning), 46, kBad, true);
    engine::Text& text = label(rt, d.card, "uyarıText", Rect{40, 110, 540, 370}, "", 31, kInk);
    p.close = button(rt, d.card, "close", Rect{50, 500, 520, 96}, cap.ok, kPrimary).gameObject();

    engine::Ref<kayıtPanelManager> M = start.manager;
    onClick(p.close, [M] { M->PanelKapat(); });
    M->uyarı = p.root;
    RegisterPlayer& player = *ctx.partners.player;
    player.uyarı = p.root;
    player.uyarıText = &text;
    return p;
}

}  // namespace screens
