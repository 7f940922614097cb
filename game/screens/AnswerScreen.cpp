// The answer-choice round's screen, composed of its panels (AnswerPanels.hpp): the question page,
// the ladder page and the dialogs. This file wires the round controller's widgets, the answer
// button's template, what is hidden as the screen opens and the moves between the panels. Every
// panel opens, closes, loads a screen or opens a link through the small screen behaviours of
// game/ui/.
//
// A series: the ladder page opens on step 1 -> play -> the question (its numbers 0.1 s later, its
// choices 1 s later, the time bar with them) -> a press -> 2 s: right or wrong -> 3 s: the ladder
// on the next step, or the second-chance offer, or game over. The sixteenth right answer shows the
// final congratulation.
//
// [SECTION] the answer button
// [SECTION] building the panels
// [SECTION] set-up and moves
// [SECTION] registry
#include "game/screens/AnswerScreen.hpp"

#include <algorithm>
#include <array>

#include "game/ads/GirisReklam.hpp"
#include "game/ads/RewardedVideoWatch.hpp"
#include "game/ads/VideoGoster.hpp"
#include "game/ads/giris2xpanelManager.hpp"
#include "game/ads/ikinciSansAl.hpp"
#include "game/ads/ikincisansPanelManager.hpp"
#include "game/play/GameType.hpp"
#include "game/play/Soal.hpp"
#include "game/play/oyunTebrikBasla.hpp"
#include "game/play/sikRengi.hpp"
#include "game/play/tebrikManager.hpp"
#include "game/play/yarisPanelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/AnswerParts.hpp"
#include "game/screens/Partners.hpp"
#include "game/screens/ScreenSetup.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/LoadScene.hpp"
#include "game/ui/PanelKapat.hpp"
#include "game/ui/buttons.hpp"
#include "game/ui/goActiveEt.hpp"
#include "game/ui/goDeaktive2.hpp"
#include "game/ui/goKapat.hpp"
#include "game/ui/ilkOyun.hpp"

namespace screens {

using engine::GameObject;
using engine::ObjectRef;
using engine::Rect;
using namespace style;

const char* const kAnswerScreen = "dörtlü";
const char* const kThreeScreen = "üçlü";

namespace {

constexpr float kAnswerSeconds = 30.0f;  // bölümZamanı: the time of every question
constexpr int kQuestionStars = 1;        // stars for each step passed
constexpr int kLadderStars = 10;         // stars for the whole ladder
constexpr std::array<int, 16> kQuestionFiles{1, 2, 3, 4, 5, 6, 7, 8, 9, 54, 55, 56, 57, 58, 59, 60};

// [SECTION] the answer button

engine::Template answerButton() {
    return engine::Template("jawabanPrefab", [](GameObject& root) {
        root.setTag("Jawaban");
        root.rect = Rect{0, 0, 640, 100};
        engine::Runtime& rt = *root.runtime();
        auto& face = root.addComponent<engine::Image>();
        face.color = kCard;
        face.sprite = "round:30 shadow";
        auto& b = root.addComponent<engine::Button>();
        label(rt, &root, "caption", Rect{20, 0, 600, 100}, "", 34, kInk, true);
        engine::Ref<şıkRengi> colour(&root.addComponent<şıkRengi>());
        ObjectRef self = root;
        // The choice pressed turns cyan, the others grey; the round controller adds the answer itself.
        b.onClick.addListener(colour.get(), [colour, self] {
            Soal* soal = colour->gameController.get();
            const bool taken = soal != nullptr && soal->clickJawaban && !soal->tiklandi;
            colour->click();
            if (!taken || !self || self->parent() == nullptr) return;
            for (GameObject* other : self->parent()->children())
                if (other != self.get())
                    if (auto c = other->getComponent<şıkRengi>()) c->yanlıs();
        });
    });
}

}  // namespace

int questionFile(int step) {
    const int i = std::clamp(step, 1, static_cast<int>(kQuestionFiles.size())) - 1;
    return kQuestionFiles[static_cast<std::size_t>(i)];
}

// [SECTION] building the panels

AnswerScreenPanels buildAnswerPanels(engine::Runtime& rt, Lang lang, const Config& config) {
    AnswerScreenPanels p;
    p.partners = buildPartners(rt, lang, config);
    const Captions cap = captions(rt, lang);
    PanelContext ctx{rt, lang, cap, config, p.partners};
    const AnswerCaptions& ac = answerCaptions(rt, lang);
    p.audio = buildAudioSources(ctx);
    p.ladder = buildLadder(ctx, ac);
    p.question = buildQuestion(ctx, ac);
    p.dialogs = buildAnswerDialogs(ctx, ac);
    p.adverts = buildAnswerAdverts(ctx, p.ladder, p.question, p.dialogs);

    // The round's sounds: the press and the wrong answer; the right one is the controller's own.
    GameObject& sounds = object(rt, nullptr, "answerSounds", Rect{});
    auto source = [&](const char* name, const char* clip) {
        GameObject& o = object(rt, &sounds, name, Rect{});
        auto& s = o.addComponent<engine::AudioSource>();
        s.clip = clip;
        s.mixerGroup = "vSes";
        return engine::Ref<engine::AudioSource>(&s);
    };
    auto& right = p.partners.soal->gameObject().addComponent<engine::AudioSource>();
    right.clip = "correct";
    right.mixerGroup = "vSes";

    Soal& S = *p.partners.soal;
    S.tık = source("tık", "click");
    S.yanlışSes = source("yanlışSes", "wrong");
    S.parentSoru = p.question.card;
    S.jawabanPrefab = answerButton();
    S.choicesClip = "AçılButon";
    S.levelNo = 1;
    S.score = tebrikManager::prize(1);
    S.bölümZamanı = kAnswerSeconds;
    S.timeLimit = kAnswerSeconds;
    S.zamansayaç = static_cast<int>(kAnswerSeconds);
    S.zamanSlider = p.question.timeBar;
    S.yarışmaPanel = p.question.root;
    S.tebrikPanel = p.ladder.root;
    S.tebrikBonusPanel = p.ladder.points;
    S.sonTebrikPanel = p.dialogs.finale;
    S.doğru = p.question.correct;
    S.yanlış = p.question.wrong;
    S.ikinciŞansPanel = p.dialogs.offer;
    S.ikinciŞansText = p.dialogs.takenCount;
    S.ikinciŞansPanel1 = p.dialogs.taken;
    S.oyunBittiPanel = p.dialogs.gameOver;
    S.yanlışCevapPanel = p.dialogs.wrongAnswer;
    S.zamanDolduPanel = p.dialogs.timeOver;
    ObjectRef* markers[16] = {&S.p1, &S.p2,  &S.p3,  &S.p4,  &S.p5,  &S.p6,  &S.p7,  &S.p8,
                              &S.p9, &S.p10, &S.p11, &S.p12, &S.p13, &S.p14, &S.p15, &S.p16};
    for (std::size_t i = 0; i < 16; ++i) *markers[i] = p.ladder.markers[i];

    // The questions are puzzle-file entries: the controller puts them on the question card as it
    // does for practice.
    p.partners.player->gameType = GameType::kPractice;

    auto& clock = p.question.root->addComponent<AnswerClock>();
    clock.soal = p.partners.soal;
    auto& reason = p.dialogs.gameOver->addComponent<EndingReason>();
    reason.soal = p.partners.soal;
    reason.timeOver = p.dialogs.timeOver;
    reason.wrongAnswer = p.dialogs.wrongAnswer;
    buildAnswerOverlays(ctx, p.adverts, p.dialogs);
    return p;
}

// [SECTION] set-up and moves

void composeAnswerScreen(engine::Runtime& rt, AnswerScreenPanels& p, Lang lang) {
    const QuestionPanel& q = p.question;
    const LadderPanel& l = p.ladder;
    const AnswerDialogs& d = p.dialogs;
    engine::Ref<Soal> S = p.partners.soal;
    engine::Ref<RegisterPlayer> P = p.partners.player;

    GameObject& setupObject = object(rt, nullptr, "screenSetup", Rect{});
    auto& setup = setupObject.addComponent<ScreenSetup>();
    setup.hideAfterStart = {q.root,     q.correct, q.wrong,      q.timeBar, d.offer,    d.taken,
                            d.gameOver, d.finale,  d.pausePanel, l.info,    l.playMark, l.backMark};
    for (const ObjectRef& m : l.markers) setup.hideAfterStart.push_back(m);
    for (const ObjectRef& r : d.advertSlots) setup.hideAfterStart.push_back(r);
    const AnswerAdverts& a = p.adverts;
    for (const ObjectRef& o :
         {a.jokerPanel, a.doubledMark, a.offerTick, a.warning, a.rating.root, a.rating.thanks, a.houseAdvert.root})
        setup.hideAfterStart.push_back(o);
    engine::Ref<yarışPanelManager> opener = l.root->getComponent<yarışPanelManager>();
    engine::Ref<oyunTebrikBaşla> firstClips = l.root->getComponent<oyunTebrikBaşla>();
    setup.afterStart = [opener, firstClips, P] {
        opener->ilkP();
        firstClips->click2();
        P->refreshProfile();  // signed in: the account's profile, not the screen's starting values
    };

    // Screens this one leads to.
    auto loader = [](const ObjectRef& on, std::string screen) {
        engine::Ref<LoadScene> load = behaviour<LoadScene>(on);
        load->sceneToLoad = std::move(screen);
        return load;
    };
    const std::string menuScreen = mainScreenName(lang);

    // A question: its puzzle from the step's file, its choices 1 s later; the marks of the last
    // answer go.
    engine::Ref<goKapat> hideRight = behaviour<goKapat>(q.root), hideWrong = behaviour<goKapat>(q.card);
    hideRight->go = q.correct;
    hideWrong->go = q.wrong;
    auto ask = [S, hideRight, hideWrong] {
        hideRight->Click();
        hideWrong->Click();
        const int step = S->levelNo;
        S->levelNo = questionFile(step);  // read at once by the load; the step stays the ladder's
        S->SoalBegin();
        S->levelNo = step;
        S->soruGelsin();
    };

    // Stars of the series: doubled once the start offer's advert was watched.
    const std::shared_ptr<int> stars = p.adverts.starFactor;

    // Ladder: play the step, or (on the first step) back to the menu.
    engine::Ref<tebrikManager> ladder = l.ladder;
    engine::Ref<ilkOyun> intoGame = behaviour<ilkOyun>(l.play);
    intoGame->tebrik = l.root;
    intoGame->core = q.card;
    intoGame->panel = q.root;
    engine::Ref<goDeaktive2> markGoes = behaviour<goDeaktive2>(l.play);
    markGoes->gos = {l.playMark};
    onClick(l.play, [=] {
        ladder->kullanvoid();
        markGoes->Click();
        if (S->levelNo > 1) {  // a step passed: its stars
            P->ekk = kQuestionStars * *stars;
            S->soruYıldızEkle();
        }
        intoGame->click();
        ask();
    });
    engine::Ref<LoadScene> backToMenu = loader(l.back, menuScreen);
    onClick(l.back, [=] {
        ladder->iptalvoid();
        backToMenu->click();
    });

    // Pause, from either page; the menu from the pause panel ends the series with its points.
    engine::Ref<buttons> clock = d.clock;
    onClick(q.pause, [clock] { clock->OyunuDurdur(); });
    onClick(l.pause, [clock] { clock->OyunuDurdur(); });
    onClick(d.resume, [clock] { clock->OyunuBaşlat(); });
    engine::Ref<LoadScene> pauseToMenu = loader(d.pauseMenu, menuScreen);
    onClick(d.pauseMenu, [=, question = q.root] {
        clock->OyunuBaşlat();
        if (S->levelNo > 1 || (question && question->activeSelf())) S->oyunBitti();
        pauseToMenu->click();
    });

    // The second chance, for an advert: watched to its end, the chance is taken (a new question on
    // the same step); with no advert to show or one closed early, the offer stays and says why.
    // Finishing closes the offer and ends the game.
    engine::Ref<RewardedVideoWatch> W = p.adverts.service.watch;
    engine::Ref<VideoGöster> chanceVideo = p.adverts.chanceVideo;
    engine::Ref<ikinciŞansAl> chanceDay = p.adverts.chanceDay;
    engine::Ref<ikincişansPanelManager> closeOffer = p.adverts.chanceClose;
    engine::Ref<engine::Text> chanceStatus = d.offerStatus;
    const std::string notReady(p.adverts.service.noAdvert), skipped(advertCaptions(rt, lang).skipped);
    onClick(d.offerUse, [=] {
        chanceStatus->text.clear();
        RewardedVideoWatch::Outcome outcome;
        outcome.watched = [=] {
            S->ikinciŞansP();
            closeOffer->geriDön();
            S->ikinciŞansP1();
        };
        outcome.skipped = [=] { chanceStatus->text = skipped; };
        outcome.unavailable = [=] { chanceStatus->text = notReady; };
        W->watch(
            [=] {
                chanceVideo->Click2Şans();
                chanceDay->Click();
            },
            outcome);
    });
    onClick(d.offerFinish, [=] {
        closeOffer->geriDön();
        S->yanlışCevap2();
    });
    engine::Ref<PanelKapat> closeTaken = behaviour<PanelKapat>(d.takenCarryOn);
    closeTaken->pnl = d.taken;
    engine::Ref<goActiveEt> questionBack = behaviour<goActiveEt>(d.takenCarryOn);
    questionBack->go = q.root;
    onClick(d.takenCarryOn, [=] {
        closeTaken->PanelKapa();
        questionBack->Click();
        ask();
    });

    // Game over and the final congratulation: a fresh series (the screen again) or the menu.
    engine::Ref<LoadScene> again = loader(d.gameOverAgain, kAnswerScreen);
    onClick(d.gameOverAgain, [again] { again->click(); });
    engine::Ref<LoadScene> overToMenu = loader(d.gameOverMenu, menuScreen);
    onClick(d.gameOverMenu, [overToMenu] { overToMenu->click(); });
    engine::Ref<LoadScene> finaleAgain = loader(d.finaleAgain, kAnswerScreen);
    onClick(d.finaleAgain, [=] {
        P->ekk = kLadderStars * *stars;
        S->sıraYıldızEkle();
        finaleAgain->click();
    });
    engine::Ref<LoadScene> finaleToMenu = loader(d.finaleMenu, menuScreen);
    onClick(d.finaleMenu, [=] {
        P->ekk = kLadderStars * *stars;
        S->sıraYıldızEkle();
        finaleToMenu->click();
    });
    onClick(d.finaleRate, p.adverts.rating.rate);

    // The start offer: doubled stars for an advert, the joker (straight into the first question),
    // the do-not-show-again tick, close. The pause panel's switch turns the offer on or off.
    engine::Ref<giriş2xpanelManager> offer = a.offerManager;
    engine::Ref<VideoGöster> doubleVideo = a.doubleVideo;
    engine::Ref<engine::Text> offerStatus = a.offerStatus;
    const ObjectRef doubledMark = a.doubledMark;
    onClick(a.offerWatch, [=] {
        offerStatus->text.clear();
        RewardedVideoWatch::Outcome outcome;
        outcome.watched = [=] {
            *stars = 2;
            show(doubledMark, true);
            offer->geriDön();
        };
        outcome.skipped = [=] { offerStatus->text = skipped; };
        outcome.unavailable = [=] { offerStatus->text = notReady; };
        W->watch([doubleVideo] { doubleVideo->Click2x(); }, outcome);
    });
    onClick(a.offerTickBox, [offer] { offer->bidahaClick(); });
    onClick(a.offerClose, [offer] { offer->geriDön(); });
    onClick(a.offerJoker, [=] {
        offer->jokeriAl();
        ask();
    });
    engine::Ref<AnswerJoker> joker = a.joker;
    onClick(a.jokerPanel, [joker] { joker->use(); });
    engine::Ref<GirişReklam> offerChoice = a.offerChoice;
    onClick(d.offerSwitch, [offerChoice] { offerChoice->Click(); });
    engine::Ref<PanelKapat> closeWarning = behaviour<PanelKapat>(a.warningOk);
    closeWarning->pnl = a.warning;
    onClick(a.warningOk, [closeWarning] { closeWarning->PanelKapa(); });
}

// [SECTION] registry

void buildAnswerScreen(engine::Runtime& rt, Lang lang, const Config& config) {
    engine::Runtime::BuildScope scope(rt);
    AnswerScreenPanels panels = buildAnswerPanels(rt, lang, config);
    composeAnswerScreen(rt, panels, lang);
}

}  // namespace screens
