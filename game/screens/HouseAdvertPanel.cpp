#include "game/screens/HouseAdvertPanel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Runtime.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

// Used for both the track and the stage's full bar, so a finished bar fills its track exactly.
constexpr float kFillWidth = 460;
constexpr engine::Color kCurtain = rgb(16, 11, 48);  // an advert covers the game

// The house client's presenter goes to the stage of the screen on show; without one (no screen
// of ours) the advert plays to its end at once, as the client does without a presenter.
void presentOnStage(ads::HousePresentation advert) {
    if (HouseAdvertStage* stage = HouseAdvertStage::current.get())
        stage->present(std::move(advert));
    else if (advert.finish)
        advert.finish(true);
}

}  // namespace

// [SECTION] the stage

void HouseAdvertStage::awake() {
    current = engine::Ref<HouseAdvertStage>(this);
    // The cast gives null when another kind of client is in use, and then no presenter is set. The
    // presenter is a free function that looks up the current stage at each advert, so it holds no
    // pointer to this one.
    if (auto* house = dynamic_cast<ads::HouseAdvertClient*>(&ads::client())) house->setPresenter(presentOnStage);
}

void HouseAdvertStage::onDestroy() {
    if (showing_) end(false);
    // The next screen's stage may already have taken over as current; the test keeps it from being
    // cleared.
    if (current.get() == this) current = {};
}

void HouseAdvertStage::present(ads::HousePresentation advert) {
    // Has to come before the move below: end takes the callback out of advert_, so later it would
    // report the new advert instead of the old.
    if (showing_) end(false);  // the client shows one at a time; never two on the card
    advert_ = std::move(advert);
    showing_ = true;
    finished_ = false;
    startedAt_ = runtime().realTime();
    if (!modes.empty()) {
        // The counter only grows and the remainder picks the card: with five modes the sixth
        // advert shows the first again. The empty test above also keeps the remainder from
        // dividing by zero.
        const Mode& m = modes[next_++ % modes.size()];
        glyph->text = m.glyph;
        title->text = m.name;
        line->text = m.line;
        if (auto img = badge->getComponent<engine::Image>()) img->color = m.colour;
    }
    const bool rewarded = advert_.kind == ads::HousePresentation::Kind::rewarded;
    note->text = rewarded ? watchText : "";
    skipCaption->text = skipText;
    // This undoes what the previous advert left behind, when the skip control was showing and the
    // countdown was hidden.
    skip->setActive(false);
    countdownBadge->setActive(true);
    gameObject().setActive(true);
    card->play("Sağİç");
    badge->play("ReklamNabız");
    // Sets the bar and countdown at once, so the card does not open with the last advert's values.
    update();
}

void HouseAdvertStage::update() {
    if (!showing_) return;
    const double elapsed = runtime().realTime() - startedAt_;
    const double shown = std::min(elapsed, kSeconds);
    // At 3.2 seconds of 5 the bar is 0.64 of 460, about 294 wide, and the countdown rounds 1.8 up
    // to 2. The elapsed time is capped, so the bar cannot outgrow its track.
    fill->rect.w = fillWidth * static_cast<float>(shown / kSeconds);
    countdown->text = std::to_string(static_cast<int>(std::ceil(kSeconds - shown)));
    if (elapsed >= kSkipAfter) skip->setActive(true);
    // The flag makes this step run once per advert. The card is not closed here; it waits for the
    // player to press the control.
    if (!finished_ && elapsed >= kSeconds) {
        finished_ = true;
        countdownBadge->setActive(false);
        skipCaption->text = closeText;
        if (advert_.kind == ads::HousePresentation::Kind::rewarded) note->text = earnedText;
    }
}

void HouseAdvertStage::skipOrClose() {
    if (!showing_ || runtime().realTime() - startedAt_ < kSkipAfter) return;
    // A press between 3 and 5 seconds reports false, and one after update has marked the end
    // reports true.
    end(finished_);
}

void HouseAdvertStage::end(bool watchedToEnd) {
    showing_ = false;
    // The callback is emptied and the card hidden before the call, so finish runs at most once and
    // may itself start another advert. Hiding afterwards would take that new card off the screen.
    auto finish = std::exchange(advert_.finish, {});
    gameObject().setActive(false);
    if (finish) finish(watchedToEnd);
}

// [SECTION] the card

HouseAdvertPanel buildHouseAdvert(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    const AdvertCaptions& ac = advertCaptions(ctx.rt, ctx.lang);
    HouseAdvertPanel p;

    GameObject& root = image(rt, nullptr, "houseAdvert", Rect{0, 0, 720, 1280}, kCurtain, "");
    p.root = root;
    GameObject& tag = image(rt, &root, "tag", Rect{40, 60, 220, 64}, kGlass, "pill");
    label(rt, &tag, "caption", Rect{0, 0, 220, 64}, ac.advert, 30, kOnDark, true);
    GameObject& timer = image(rt, &root, "countdown", Rect{608, 56, 72, 72}, kGlass, "circle");
    engine::Text& seconds = label(rt, &timer, "seconds", Rect{0, 0, 72, 72}, "", 34, kGold, true);

    GameObject& card = image(rt, &root, "card", Rect{70, 230, 580, 640}, kCard, "round:40 shadow");
    GameObject& badge = image(rt, &card, "badge", Rect{190, 50, 200, 200}, kPrimary, "circle");
    engine::Text& glyph = label(rt, &badge, "glyph", Rect{0, 0, 200, 200}, "", 84, kOnDark, true);
    label(rt, &card, "brand", Rect{0, 276, 580, 50}, cap.title, 34, kGold, true);
    engine::Text& title = label(rt, &card, "title", Rect{20, 330, 540, 80}, "", 52, kInk, true);
    engine::Text& line = label(rt, &card, "line", Rect{40, 420, 500, 110}, "", 32, kInkSoft);
    GameObject& track = image(rt, &card, "progress", Rect{60, 566, kFillWidth, 24}, kSoft, "pill");
    GameObject& fill = image(rt, &track, "fill", Rect{0, 0, 0, 24}, kPrimary, "pill");

    engine::Text& note = label(rt, &root, "note", Rect{60, 920, 600, 100}, "", 34, kOnDarkSoft, true);
    engine::Button& skip = button(rt, &root, "skip", Rect{420, 1080, 260, 96}, ac.skip, kGlass, kOnDark, 36, "pill");
    p.skip = skip.gameObject();

    auto& stage = root.addComponent<HouseAdvertStage>();
    stage.modes = {
        {std::string(cap.levels), std::string(ac.levelsLine), "50", kPrimary},
        {std::string(cap.fiveSeries), std::string(ac.fiveSeriesLine), "5", kViolet},
        {std::string(cap.timedSeries), std::string(ac.timedSeriesLine), "100", kBad},
        {std::string(cap.practice), std::string(ac.practiceLine), "×÷", kSecondary},
        {std::string(cap.answerRound), std::string(ac.answerRoundLine), "?", kGold},
    };
    stage.card = card;
    stage.badge = badge;
    stage.skip = p.skip;
    stage.countdownBadge = timer;
    stage.fill = fill;
    stage.glyph = &glyph;
    stage.title = &title;
    stage.line = &line;
    stage.note = &note;
    stage.countdown = &seconds;
    stage.skipCaption = textOf(p.skip.get()->findChild("caption").get());
    stage.skipText = std::string(ac.skip);
    stage.closeText = std::string(ac.close);
    stage.watchText = std::string(ac.watchToEnd);
    stage.earnedText = std::string(ac.rewardEarned);
    stage.fillWidth = kFillWidth;
    p.stage = &stage;
    onClick(p.skip, [S = p.stage] { S->skipOrClose(); });
    return p;
}

}  // namespace screens
