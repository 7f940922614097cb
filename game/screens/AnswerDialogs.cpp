#include "game/play/sonTebrikManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/audioManager.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/AnswerPanels.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/buttons.hpp"
#include "game/ui/sonPuan.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

engine::ObjectRef wideButton(PanelContext& ctx, GameObject* card, const char* name, float y, std::string_view caption,
                             bool main) {
    return button(ctx.rt, card, name, Rect{50, y, 520, main ? 100.0f : 84.0f}, caption, main ? kPrimary : kSoft,
                  main ? kOnDark : kInk, main ? 40 : 32, main ? "round:30 shadow" : "round:26")
        .gameObject();
}

}  // namespace

AnswerDialogs buildAnswerDialogs(PanelContext& ctx, const AnswerCaptions& ac) {
    auto& rt = ctx.rt;
    AnswerDialogs d;

    // The second chance: the offer after the first wrong answer, then the panel of the chance taken.
    Dialog offer = screenDialog(ctx, "ikinciŞansPanel", 340, 600);
    d.offer = offer.layer;
    image(rt, offer.card, "badge", Rect{250, 30, 120, 120}, kBad, "circle");
    label(rt, offer.card, "mark", Rect{250, 30, 120, 120}, "✖", 64, kOnDark, true);
    label(rt, offer.card, "title", Rect{0, 160, 620, 64}, ac.wrongTitle, 50, kBad, true);
    label(rt, offer.card, "line", Rect{30, 224, 560, 80}, ac.secondChanceLine, 30, kInkSoft);
    // Why the advert for the chance brought nothing, when it did not.
    d.offerStatus = &label(rt, offer.card, "status", Rect{30, 306, 560, 80}, "", 26, kBad, true);
    d.offerUse = wideButton(ctx, offer.card, "use", 392, ac.useSecondChance, true);
    d.offerFinish = wideButton(ctx, offer.card, "finish", 502, ac.finish, false);

    Dialog taken = screenDialog(ctx, "ikinciŞansPanel1", 420, 420);
    d.taken = taken.layer;
    label(rt, taken.card, "title", Rect{0, 30, 620, 70}, ac.secondChanceTitle, 44, kPrimary, true);
    label(rt, taken.card, "line", Rect{30, 104, 560, 76}, ac.secondChanceNext, 30, kInkSoft);
    GameObject& chip = image(rt, taken.card, "used", Rect{130, 190, 360, 70}, kSoft, "pill");
    label(rt, &chip, "caption", Rect{20, 0, 240, 70}, ac.secondChanceUsed, 30, kInk, false, TextAlign::Left);
    d.takenCount = &label(rt, &chip, "ikinciŞansText", Rect{250, 0, 90, 70}, "", 36, kPrimary, true, TextAlign::Right);
    d.takenCarryOn = wideButton(ctx, taken.card, "carryOn", 296, ac.carryOn, true);

    // Game over: why, the points, again or the menu. A dark card: the points are cyan.
    Dialog over = screenDialog(ctx, "oyunBittiPanel", 340, 560);
    d.gameOver = over.layer;
    over.card->getComponent<engine::Image>()->color = kBackTop;
    label(rt, over.card, "title", Rect{0, 40, 620, 80}, ac.gameOver, 60, kGold, true);
    d.wrongAnswer =
        label(rt, over.card, "yanlışCevapPanel", Rect{0, 130, 620, 50}, ac.wrongAnswer, 34, kOnDarkSoft).gameObject();
    d.timeOver =
        label(rt, over.card, "zamanDolduPanel", Rect{0, 130, 620, 50}, ac.timeOver, 34, kOnDarkSoft).gameObject();
    engine::Text& points = label(rt, over.card, "sonP", Rect{0, 200, 620, 90}, "", 56, kOnDark, true);
    // Advert slots of the points panel: shown only from the twentieth step, which this round never reaches.
    GameObject& adverts = object(rt, over.card, "adverts", Rect{50, 290, 520, 40});
    std::array<engine::ObjectRef, 6> slots;
    for (int i = 0; i < 6; ++i)
        slots[static_cast<std::size_t>(i)] = object(rt, &adverts, "rek" + std::to_string(i + 1), Rect{0, 0, 520, 40});
    GameObject& loading = image(rt, slots[0].get(), "s1", Rect{0, 10, 520, 20}, tint(kCard, 0.0f), "");
    auto& loadingBar = loading.addComponent<engine::Slider>();
    loadingBar.interactable = false;
    d.gameOverAgain = wideButton(ctx, over.card, "again", 340, ac.playAgain, true);
    d.gameOverMenu = wideButton(ctx, over.card, "menu", 452, ac.menu, false);
    auto& summary = over.layer->addComponent<sonPuan>();
    summary.sonP = &points;
    summary.loadPanel = over.layer;
    summary.rek1 = slots[0];
    summary.rek2 = slots[1];
    summary.rek3 = slots[2];
    summary.rek4 = slots[3];
    summary.rek5 = slots[4];
    summary.rek6 = slots[5];
    summary.s1 = &loadingBar;
    d.advertSlots.assign(slots.begin(), slots.end());

    // The final congratulation after the sixteenth step.
    Dialog finale = screenDialog(ctx, "sonTebrikPanel", 260, 720);
    d.finale = finale.layer;
    label(rt, finale.card, "stars", Rect{0, 30, 620, 110}, "★★★", 100, kGold, true);
    label(rt, finale.card, "title", Rect{0, 150, 620, 70}, ac.finalTitle, 56, kInk, true);
    label(rt, finale.card, "line", Rect{30, 224, 560, 50}, ac.finalLine, 32, kInkSoft);
    engine::Text& t1 = label(rt, finale.card, "t1", Rect{0, 290, 620, 110}, "", 96, kPrimary, true);
    finale.layer->addComponent<sonTebrikManager>().t1 = &t1;
    d.finaleAgain = wideButton(ctx, finale.card, "again", 420, ac.playAgain, true);
    d.finaleRate = wideButton(ctx, finale.card, "rate", 530, ac.rate, false);
    d.finaleMenu = wideButton(ctx, finale.card, "menu", 624, ac.menu, false);

    // Pause: the game clock stands still; the volumes can be set meanwhile.
    Dialog pause = screenDialog(ctx, "pausePanel", 320, 640);
    d.pausePanel = pause.layer;
    label(rt, pause.card, "title", Rect{0, 30, 620, 70}, ac.paused, 52, kInk, true);
    auto slider = [&](const char* name, std::string_view caption, float y) {
        label(rt, pause.card, std::string(name) + "Caption", Rect{50, y, 520, 40}, caption, 30, kInkSoft, true,
              TextAlign::Left);
        GameObject& s = image(rt, pause.card, name, Rect{50, y + 44, 520, 56}, tint(kViolet, 0.0f), "");
        auto& sl = s.addComponent<engine::Slider>();
        sl.setRange(0.0f, 1.0f);
        return &sl;
    };
    engine::Slider* effects = slider("sliderSes", ac.effects, 110);
    engine::Slider* music = slider("sliderMus", ac.music, 220);
    // The start offer's switch: on while the offer comes at the start of a series.
    label(rt, pause.card, "startOfferCaption", Rect{50, 336, 400, 70}, advertCaptions(ctx.rt, ctx.lang).startOffer, 30,
          kInkSoft, true, TextAlign::Left);
    d.offerSwitch =
        button(ctx.rt, pause.card, "GirişReklam", Rect{440, 336, 130, 70}, "", kSoft, kInk, 30, "pill").gameObject();
    d.offerSwitchTick = image(rt, d.offerSwitch.get(), "tik", Rect{66, 5, 60, 60}, kGood, "icon:check");
    d.resume = wideButton(ctx, pause.card, "resume", 424, ac.resume, true);
    d.pauseMenu = wideButton(ctx, pause.card, "menu", 536, ac.menu, false);
    d.clock = &pause.layer->addComponent<buttons>();
    d.clock->panel = pause.layer;

    // One pair of volume sliders on this screen: the player's two pairs are the same two sliders.
    RegisterPlayer& player = *ctx.partners.player;
    player.sliderSes = player.sliderSes2 = effects;
    player.sliderMus = player.sliderMus2 = music;
    engine::Ref<audioManager> A = ctx.partners.volumes;
    effects->onValueChanged.addListener(A.get(), [A](float v) { A->sesler(v); });
    music->onValueChanged.addListener(A.get(), [A](float v) { A->müzik(v); });

    return d;
}

}  // namespace screens
