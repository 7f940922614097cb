#include "game/screens/TitlePanel.hpp"

#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::Rect;
using namespace style;

TitlePanel buildTitle(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    TitlePanel p;
    Dialog d = screenDialog(ctx, "titlePanel", 420, 420);
    p.root = d.layer;
    label(rt, d.card, "star", Rect{0, 14, 620, 104}, "★", 72, kGold, true);
    label(rt, d.card, "title", Rect{0, 122, 620, 70}, cap.noTitle, 44, kInk, true);
    label(rt, d.card, "line", Rect{40, 194, 540, 100}, cap.noTitleLine, 32, kInkSoft);
    p.ok = button(rt, d.card, "ok", Rect{50, 304, 520, 96}, cap.ok, kPrimary).gameObject();
    onClick(p.ok, [root = p.root] { show(root, false); });
    ctx.partners.player->titlePanel = p.root;
    return p;
}

}  // namespace screens
