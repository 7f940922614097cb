#include "game/screens/UpdatePanel.hpp"

#include "game/online/updateCheck.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::Rect;
using namespace style;

UpdatePanel buildUpdate(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    UpdatePanel p;
    Dialog d = screenDialog(ctx, "upPanel", 380, 500);
    p.root = d.layer;
    label(rt, d.card, "title", Rect{0, 30, 620, 80}, cap.newVersion, 46, kInk, true);
    engine::Text& msg = label(rt, d.card, "msg", Rect{40, 120, 540, 220}, "", 34, kInkSoft);
    p.close = button(rt, d.card, "close", Rect{50, 370, 520, 96}, cap.close, kPrimary).gameObject();
    onClick(p.close, [root = p.root] { show(root, false); });
    // Built hidden rather than hidden once the screen has started: the check's answer may come
    // before that (a fast server), and the set-up would hide what it showed.
    p.root->setActive(false);

    // On an object of its own that stays shown: the check asks when the screen is made.
    auto& check = style::object(rt, nullptr, "updateCheck", Rect{}).addComponent<updateCheck>();
    check.upPanel = p.root;
    check.msg = &msg;
    p.check = &check;
    return p;
}

}  // namespace screens
