#include "game/screens/LivesAdvertPanel.hpp"

#include <string>

#include "game/ads/RewardedVideoWatch.hpp"
#include "game/ads/videoReklamOdulu.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using namespace style;

namespace {

// The daily gift can be taken once the server day is known and until it is taken that day.
class DailyGiftGate : public engine::Component {
public:
    engine::Ref<RegisterPlayer> player;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> caption;
    std::string open, taken;

    // A tarih of 0 means the server day is not known yet. With day 7, a last gift on day 6 passes
    // and one on day 7 does not.
    [[nodiscard]] bool available() const { return player->tarih != 0 && player->sonGünlükÖdülRek != player->tarih; }
    void update() override {
        // Not simply the opposite of available(): while the day is unknown both are false, so the
        // button is disabled but keeps its open caption.
        const bool takenToday = player->tarih != 0 && player->sonGünlükÖdülRek == player->tarih;
        button->interactable = available();
        caption->text = takenToday ? taken : open;
    }
};

// The star part is fixed text; only the lives are counted. gained(2, true) gives "+100 ★   +2 ♥",
// gained(2, false) just "+2 ♥".
std::string gained(int lives, bool stars) {
    std::string line = stars ? "+100 ★   " : "";
    return line + "+" + std::to_string(lives) + " ♥";
}

}  // namespace

void Toast::show(const std::string& text) {
    label->text = text;
    gameObject().setActive(true);
    // Each call takes its own number, and its delayed hide acts only if no later call came. With
    // lines shown at 0 s and 1 s, the hide at 2.5 s finds 1 against 2 and does nothing; the one at
    // 3.5 s hides the toast.
    const int mine = ++shown_;
    invoke(
        [this, mine] {
            if (mine == shown_) gameObject().setActive(false);
        },
        kSeconds);
}

LivesAdvertPanel buildLivesAdverts(PanelContext& ctx, const AdvertService& adverts, const NoLivesPanel& noLives,
                                   const MenuPanel& menu) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    const AdvertCaptions& ac = advertCaptions(ctx.rt, ctx.lang);
    LivesAdvertPanel p;

    // The menu's two advert controls: "+" at the lives, the daily gift beside the settings.
    p.moreLives =
        button(rt, menu.root.get(), "hakEkle", Rect{484, 377, 56, 56}, "+", kBad, kOnDark, 40, "circle shadow")
            .gameObject();
    engine::Button& gift = button(rt, menu.root.get(), "videoReklamÖdülü", Rect{370, 1110, 300, 90}, ac.dailyGift,
                                  kGlass, kGold, 30, "pill");
    p.dailyGift = gift.gameObject();

    // Lives full: asked for more from 10 on.
    Dialog full = screenDialog(ctx, "hakFazlaPanel", 420, 420);
    p.full = full.layer;
    label(rt, full.card, "heart", Rect{0, 24, 620, 100}, "♥", 84, kBad, true);
    label(rt, full.card, "title", Rect{0, 130, 620, 70}, ac.livesFull, 40, kInk, true);
    label(rt, full.card, "line", Rect{30, 204, 560, 80}, ac.livesFullLine, 30, kInkSoft);
    p.fullOk = button(rt, full.card, "ok", Rect{50, 300, 520, 96}, cap.ok, kPrimary).gameObject();
    engine::Ref<PanelKapat> closeFull = behaviour<PanelKapat>(p.fullOk);
    closeFull->pnl = p.full;
    onClick(p.fullOk, [closeFull] { closeFull->PanelKapa(); });

    GameObject& toast = image(rt, nullptr, "ödülText", Rect{60, 146, 600, 150}, kInk, "round:30 shadow");
    p.toast = toast;
    p.toastText = &label(rt, &toast, "text", Rect{20, 0, 560, 150}, "", 34, kGold, true);
    auto& shownLine = toast.addComponent<Toast>();
    shownLine.label = p.toastText;

    // ---- wiring
    RegisterPlayer& player = *ctx.partners.player;
    player.hakFazlaPanel = p.full;
    engine::Ref<RegisterPlayer> P = ctx.partners.player;
    engine::Ref<RewardedVideoWatch> W = adverts.watch;
    engine::Ref<Toast> T(&shownLine);
    const std::string notReady(adverts.noAdvert), skipped(ac.skipped);

    // What a video that brought nothing says: on the no-lives panel in its status line,
    // elsewhere for a moment over the screen.
    auto toldOn = [notReady, skipped](engine::Ref<engine::Text> line) {
        RewardedVideoWatch::Outcome o;
        o.skipped = [line, skipped] { line->text = skipped; };
        o.unavailable = [line, notReady] { line->text = notReady; };
        return o;
    };
    auto toldBy = [T, notReady, skipped] {
        RewardedVideoWatch::Outcome o;
        o.skipped = [T, skipped] { T->show(skipped); };
        o.unavailable = [T, notReady] { T->show(notReady); };
        return o;
    };

    // The no-lives panel: the advert, then the panel goes and the lives show.
    engine::Ref<PanelKapat> closeNoLives = behaviour<PanelKapat>(noLives.watch);
    closeNoLives->pnl = noLives.root;
    engine::Ref<engine::Text> status = noLives.status;
    onClick(noLives.watch, [=] {
        status->text.clear();
        RewardedVideoWatch::Outcome outcome = toldOn(status);
        outcome.watched = [=, before = P->hak] {
            closeNoLives->PanelKapa();
            T->show(gained(P->hak - before, false));
        };
        W->watch([P] { P->hakEkle(); }, outcome);
    });

    // "+": from 10 lives on the full-lives panel, otherwise an advert.
    onClick(p.moreLives, [=] {
        if (P->hak > 9) {
            P->hakEkle();
            return;
        }
        RewardedVideoWatch::Outcome outcome = toldBy();
        outcome.watched = [=, before = P->hak] { T->show(gained(P->hak - before, false)); };
        W->watch([P] { P->hakEkle(); }, outcome);
    });

    // The daily gift: the video's lives and 100 stars, once per server day.
    auto& video = p.dailyGift->addComponent<videoReklamÖdülü>();
    engine::Ref<videoReklamÖdülü> V(&video);
    auto& gate = p.dailyGift->addComponent<DailyGiftGate>();
    gate.player = P;
    gate.button = &gift;
    gate.caption = textOf(p.dailyGift->findChild("caption").get());
    gate.open = std::string(ac.dailyGift);
    gate.taken = std::string(ac.dailyGiftTaken);
    engine::Ref<DailyGiftGate> G(&gate);
    onClick(p.dailyGift, [=] {
        if (!G->available()) return;
        RewardedVideoWatch::Outcome outcome = toldBy();
        outcome.watched = [=, before = P->hak] {
            P->günVidAlındı();
            P->reklamYıldızEkle();
            T->show(gained(P->hak - before, true));
        };
        W->watch([V] { V->Click(); }, outcome);
    });
    return p;
}

}  // namespace screens
