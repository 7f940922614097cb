#include "game/screens/RatingPanel.hpp"

#include "game/ads/PuanlaRekManager.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"
#include "game/ui/linkAc2.hpp"

namespace screens {

using engine::Rect;
using namespace style;

void WhenShown::update() {
    const bool now = watched && watched->activeInHierarchy();
    if (primed_ && now && !was_ && shown) shown();
    was_ = now;
    primed_ = true;
}

void countWhenShown(PanelContext& ctx, const std::vector<engine::ObjectRef>& panels, std::function<void()> count) {
    engine::GameObject& hooks = object(ctx.rt, nullptr, "ratingHooks", Rect{});
    for (const engine::ObjectRef& panel : panels) {
        auto& hook = hooks.addComponent<WhenShown>();
        hook.watched = panel;
        hook.shown = count;
    }
}

RatingPanel buildRating(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    const AdvertCaptions& ac = advertCaptions(ctx.rt, ctx.lang);
    RatingPanel p;

    Dialog prompt = screenDialog(ctx, "puanla", 380, 500);
    p.root = prompt.layer;
    label(rt, prompt.card, "stars", Rect{0, 24, 620, 100}, "★★★★★", 72, kGold, true);
    label(rt, prompt.card, "title", Rect{0, 130, 620, 70}, ac.rateTitle, 46, kInk, true);
    label(rt, prompt.card, "line", Rect{30, 200, 560, 80}, ac.rateLine, 30, kInkSoft);
    p.rateNow = button(rt, prompt.card, "rateNow", Rect{50, 290, 520, 100}, ac.rateNow, kPrimary).gameObject();
    p.later =
        button(rt, prompt.card, "later", Rect{50, 404, 520, 80}, ac.later, kSoft, kInk, 32, "round:26").gameObject();

    Dialog thanks = screenDialog(ctx, "teşekkürPanel", 440, 380);
    p.thanks = thanks.layer;
    label(rt, thanks.card, "title", Rect{0, 30, 620, 70}, ac.thanks, 50, kPrimary, true);
    label(rt, thanks.card, "line", Rect{30, 110, 560, 120}, ac.thanksNoStore, 30, kInkSoft);
    p.thanksOk = button(rt, thanks.card, "ok", Rect{50, 262, 520, 96}, cap.ok, kPrimary).gameObject();

    auto& manager = prompt.layer->addComponent<PuanlaRekManager>();
    manager.puanla = p.root;
    p.manager = &manager;
    engine::Ref<PuanlaRekManager> M = p.manager;
    engine::Ref<linkAç2> store = behaviour<linkAç2>(p.rateNow);
    store->link = ctx.config.links.rating;
    engine::ObjectRef thanksPanel = p.thanks;
    p.rate = [M, store, thanksPanel] {
        M->şimdiPuanla();
        if (store->link.empty())
            show(thanksPanel, true);
        else
            store->Click();
    };
    onClick(p.rateNow, p.rate);
    onClick(p.later, [M] { M->dahaSonra(); });
    engine::Ref<PanelKapat> closeThanks = behaviour<PanelKapat>(p.thanksOk);
    closeThanks->pnl = p.thanks;
    onClick(p.thanksOk, [closeThanks] { closeThanks->PanelKapa(); });
    return p;
}

}  // namespace screens
