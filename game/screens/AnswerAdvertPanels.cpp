#include "game/screens/AnswerAdvertPanels.hpp"

#include <string_view>
#include <vector>

#include "game/ads/GirisReklam.hpp"
#include "game/ads/PuanlaRekManager.hpp"
#include "game/ads/VideoGoster.hpp"
#include "game/ads/giris2xpanelManager.hpp"
#include "game/ads/ikinciSansAl.hpp"
#include "game/ads/ikincisansPanelManager.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

// The pause panel's switch shows its tick while the start offer is on.
class OfferSwitchTick : public engine::Component {
public:
    engine::Ref<RegisterPlayer> player;
    engine::ObjectRef tick;
    void update() override { tick->setActive(!player->bidahaGösterme); }
};

}  // namespace

void AnswerJoker::use() {
    if (!soal || !soal->clickJawaban || !choices) return;  // no choices on show to take from
    std::vector<GameObject*> wrong;
    for (GameObject* c : choices->children())
        if (c != nullptr && c->activeSelf() && std::string_view(c->name()).rfind("JawabanSalah", 0) == 0)
            wrong.push_back(c);
    // The column is already in its shuffled order: its first two wrong choices go.
    for (std::size_t i = 0; i < wrong.size() && i < 2; ++i) wrong[i]->setActive(false);
    if (panel) panel->setActive(false);
}

AnswerAdverts buildAnswerAdverts(PanelContext& ctx, const LadderPanel& ladder, const QuestionPanel& question,
                                 AnswerDialogs& dialogs) {
    auto& rt = ctx.rt;
    const AdvertCaptions& ac = advertCaptions(ctx.rt, ctx.lang);
    AnswerAdverts a;
    a.service = buildAdvertService(ctx);

    // Doubled stars: a mark on the ladder page.
    GameObject& doubled = image(rt, ladder.root.get(), "doubledStars", Rect{500, 122, 196, 44}, kGold, "pill shadow");
    label(rt, &doubled, "caption", Rect{0, 0, 196, 44}, ac.doubled, 26, kInk, true);
    a.doubledMark = doubled;

    // The joker on the question page, below the choices and the verdict.
    engine::Button& joker = button(rt, question.root.get(), "jokerPanel", Rect{40, 1176, 640, 84}, "◆ " + sv(ac.joker),
                                   kViolet, kOnDark, 32, "round:30 shadow");
    a.jokerPanel = joker.gameObject();
    auto& use = a.jokerPanel->addComponent<AnswerJoker>();
    use.soal = ctx.partners.soal;
    use.choices = question.choices;
    use.panel = a.jokerPanel;
    a.joker = &use;

    // The start offer, over the ladder page as the screen opens.
    Dialog offer = screenDialog(ctx, "giriş2xpanel", 250, 780);
    a.offer = offer.layer;
    GameObject& badge = image(rt, offer.card, "badge", Rect{250, 30, 120, 120}, kGold, "circle");
    label(rt, &badge, "mark", Rect{0, 0, 120, 120}, "2×", 56, kInk, true);
    label(rt, offer.card, "title", Rect{0, 160, 620, 64}, ac.offerTitle, 46, kInk, true);
    label(rt, offer.card, "line", Rect{40, 228, 540, 130}, ac.offerLine, 30, kInkSoft);
    a.offerStatus = &label(rt, offer.card, "status", Rect{40, 362, 540, 70}, "", 26, kBad, true);
    a.offerWatch = button(rt, offer.card, "watch", Rect{50, 440, 520, 100}, ac.offerWatch, kPrimary).gameObject();
    a.offerJoker = button(rt, offer.card, "joker", Rect{50, 556, 520, 84}, "◆ " + sv(ac.takeJoker), kViolet, kOnDark,
                          34, "round:26")
                       .gameObject();
    a.offerTickBox = button(rt, offer.card, "bidaha", Rect{60, 670, 130, 70}, "", kSoft, kInk, 30, "pill").gameObject();
    a.offerTick = image(rt, a.offerTickBox.get(), "tik", Rect{66, 5, 60, 60}, kGood, "icon:check");
    label(rt, offer.card, "bidahaCaption", Rect{210, 670, 370, 70}, ac.dontShowAgain, 30, kInkSoft, true,
          TextAlign::Left);
    a.offerClose = button(rt, offer.card, "close", Rect{540, 20, 60, 60}, "✕", kSoft, kInk, 30, "circle").gameObject();

    auto& manager = a.offer->addComponent<giriş2xpanelManager>();
    manager.tik = a.offerTick;
    manager.jokerPanel = a.jokerPanel;
    manager.tebrikPanel = ladder.root;
    manager.oyunPanel = question.root;
    a.offerManager = &manager;
    auto& choice = dialogs.offerSwitch->addComponent<GirişReklam>();
    choice.reklamPanel = a.offer;
    choice.anaPanel = ladder.root;
    a.offerChoice = &choice;
    auto& switchTick = dialogs.offerSwitch->addComponent<OfferSwitchTick>();
    switchTick.player = ctx.partners.player;
    switchTick.tick = dialogs.offerSwitchTick;
    a.doubleVideo = &a.offerWatch->addComponent<VideoGöster>();

    // The second chance's advert and its backend call; a failed call is only told.
    Dialog warning = screenDialog(ctx, "uyarıPanel3", 440, 380);
    a.warning = warning.layer;
    label(rt, warning.card, "mark", Rect{0, 24, 620, 90}, "!", 72, kBad, true);
    label(rt, warning.card, "line", Rect{30, 120, 560, 120}, ac.serviceUnreachable, 30, kInkSoft);
    a.warningOk = button(rt, warning.card, "ok", Rect{50, 262, 520, 96}, ctx.cap.ok, kPrimary).gameObject();
    a.chanceVideo = &dialogs.offerUse->addComponent<VideoGöster>();
    a.chanceDay = &dialogs.offerUse->addComponent<ikinciŞansAl>();
    a.chanceDay->uyarıPanel3 = a.warning;
    a.chanceClose = &dialogs.offer->addComponent<ikincişansPanelManager>();
    return a;
}

void buildAnswerOverlays(PanelContext& ctx, AnswerAdverts& a, const AnswerDialogs& dialogs) {
    a.rating = buildRating(ctx);
    engine::Ref<PuanlaRekManager> M = a.rating.manager;
    countWhenShown(ctx, {dialogs.finale}, [M] { M->tebrikPanelPuanla(); });
    countWhenShown(ctx, {dialogs.gameOver}, [M] { M->oyunSonuPuanla(); });
    a.houseAdvert = buildHouseAdvert(ctx);
}

}  // namespace screens
