#include "game/screens/MainMenuPanel.hpp"

#include "game/backend/gsmanager.hpp"
#include "game/leaderboards/Achievements.hpp"
#include "game/leaderboards/OyunPanelManager.hpp"
#include "game/leaderboards/kayanYazi.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/moverNew.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

constexpr float kTickerY = 1212, kTickerH = 60;
constexpr float kTickerStart = 7.2f;  // moverNew.aa: a copy enters at the right edge (x = 720)

// When the main panel runs its checks and refreshes (the main screen's wiring of them): the
// welcome, points and stars each time the game panel opens or the player's stars change; the
// daily checks once per signed-in player and server day, when the panel has opened for them.
class MainPanelSteps : public engine::Component {
public:
    engine::Ref<OyunPanelManager> manager;
    engine::Ref<RegisterPlayer> player;

    void start() override {
        // The last achievement message shown on this device, so a restart does not show it again.
        player->LoadSonBaşarı();
        shownStars_ = player->playerYıldız;
    }
    void onEnable() override {
        if (!started()) return;  // the screen being built, not the panel opening
        armed_ = true;
        refresh();
    }
    void update() override {
        if (player->playerYıldız != shownStars_ || player->userNameKayıt != shownName_) refresh();
        if (!armed_ || gsmanager::signedIn().empty() || player->tarih == 0) return;
        armed_ = false;
        const std::string day = player->userNameKayıt + "@" + std::to_string(player->tarih);
        if (day == checked_) return;
        checked_ = day;
        manager->günlükÖdülCheck();
        manager->günBirCheck();
        manager->girişIcon();
    }

private:
    void refresh() {
        shownStars_ = player->playerYıldız;
        shownName_ = player->userNameKayıt;
        for (const engine::ObjectRef& star : manager->yıldızlar) show(star, false);
        manager->başlangıç();
    }
    bool armed_{false};
    std::string checked_;  // player and day of the last checks
    int shownStars_{0};
    std::string shownName_;
};

// A dialog with a star, a title, a line and an OK button that closes it.
Dialog rewardDialog(PanelContext& ctx, const char* name, std::string_view title, std::string_view line,
                    engine::ObjectRef* ok) {
    auto& rt = ctx.rt;
    Dialog d = screenDialog(ctx, name, 400, 460);
    label(rt, d.card, "star", Rect{0, 20, 620, 110}, "★", 80, kGold, true);
    label(rt, d.card, "title", Rect{0, 130, 620, 70}, title, 44, kInk, true);
    label(rt, d.card, "line", Rect{40, 206, 540, 110}, line, 32, kInkSoft);
    *ok = button(rt, d.card, "ok", Rect{50, 336, 520, 96}, ctx.cap.ok, kPrimary).gameObject();
    onClick(*ok, [root = engine::ObjectRef(d.layer)] { show(root, false); });
    return d;
}

}  // namespace

MainMenuPanel buildMainMenu(PanelContext& ctx, const MenuPanel& menu, const GamePanel& game) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    MainMenuPanel p;
    GameObject& root = object(rt, menu.root.get(), "Enİyi", Rect{0, 0, 720, 1280});
    root.setTag("Enİyi");
    p.root = root;

    // Level stars left of the lives, the points line right of them (past the lives' "+").
    std::vector<engine::ObjectRef> stars;
    for (int i = 0; i < 5; ++i)
        stars.push_back(
            image(rt, &root, indexed("yıldızlar", i), Rect{28 + i * 44.0f, 384, 40, 40}, kGold, "icon:star").ref());
    engine::Text& points = label(rt, &root, "bP", Rect{552, 370, 160, 70}, "", 26, kOnDark, true, TextAlign::Left);

    // Above the settings and the daily gift (MenuPanel, LivesAdvertPanel).
    p.boards =
        button(rt, &root, "sıralama", Rect{50, 1000, 300, 90}, cap.boards, kGlass, kOnDark, 30, "pill").gameObject();
    p.achievements =
        button(rt, &root, "başarılar", Rect{370, 1000, 300, 90}, cap.achievements, kGlass, kOnDark, 30, "pill")
            .gameObject();

    // The ticker strip: each message is a copy of kayanY made here, sliding in from the right.
    GameObject& strip = image(rt, &root, "t1", Rect{0, kTickerY, 720, kTickerH}, tint(kInk, 0.55f), "");
    p.ticker = strip;

    Dialog reward = rewardDialog(ctx, "ödülPanel", cap.dailyReward, cap.dailyRewardLine, &p.reward);
    p.reward = reward.layer;
    Dialog winner = rewardDialog(ctx, "dünTebrik", cap.yesterdayWinner, cap.yesterdayWinnerLine, &p.winner);
    p.winner = winner.layer;

    // The achievement just reached: its text (Soal.başarıText), levels finished and points.
    Dialog reached = screenDialog(ctx, "başarıPanel", 340, 600);
    p.reached = reached.layer;
    GameObject& card = *reached.card;
    label(rt, &card, "star", Rect{0, 20, 620, 100}, "★", 76, kGold, true);
    label(rt, &card, "title", Rect{0, 118, 620, 64}, cap.newAchievement, 42, kInk, true);
    engine::Text& text = label(rt, &card, "başarıText", Rect{30, 190, 560, 90}, "", 36, kPrimary, true);
    label(rt, &card, "levelsCaption", Rect{60, 296, 360, 60}, cap.levelsFinished, 30, kInkSoft, true, TextAlign::Left);
    engine::Text& levels = label(rt, &card, "bölüm", Rect{420, 296, 140, 60}, "", 32, kInk, true, TextAlign::Right);
    label(rt, &card, "pointsCaption", Rect{60, 362, 360, 60}, cap.overallPoints, 30, kInkSoft, true, TextAlign::Left);
    engine::Text& total = label(rt, &card, "puan", Rect{420, 362, 140, 60}, "", 32, kInk, true, TextAlign::Right);
    GameObject& ok = button(rt, &card, "ok", Rect{50, 470, 520, 96}, cap.ok, kPrimary).gameObject();

    // ---- components
    RegisterPlayer& player = *ctx.partners.player;
    auto& manager = root.addComponent<OyunPanelManager>();
    p.manager = &manager;
    manager.hoşgeldinText = game.userName;
    manager.bP = &points;
    manager.yıldızlar = stars;
    manager.t1 = strip;
    manager.ödülPanel = p.reward;
    manager.dünTebrik = p.winner;
    manager.anaPanel = menu.root;
    manager.kayanYSayaç = 1;  // a returning player's ticker opens with yesterday's winner (girişIcon: 0)
    const std::string email = ctx.config.links.contactEmail;
    manager.kayanY = engine::Template("kayanY", [email](GameObject& copy) {
        engine::Runtime& r = *copy.runtime();
        copy.rect = Rect{0, 0, 3400, kTickerH};
        // The whole message on one line: the rectangle is wider than the longest message.
        auto& text = copy.addComponent<engine::Text>();
        text.fontSize = 26;
        text.color = kOnDark;
        text.align = TextAlign::Left;
        copy.addComponent<moverNew>().aa = kTickerStart;
        auto& ticker = copy.addComponent<kayanYazı>();
        ticker.kayanYazıMain = &text;
        ticker.contactEmail = email;
        copy.addComponent<kay2>();
        (void)r;
    });

    auto& steps = root.addComponent<MainPanelSteps>();
    steps.manager = p.manager;
    steps.player = ctx.partners.player;

    auto& finished = ok.addComponent<bitenBaşarı>();
    finished.bölüm = &levels;
    finished.puan = &total;
    engine::Ref<bitenBaşarı> F(&finished);
    onClick(ok.ref(), [F, root = p.reached] {
        F->OnClick();
        show(root, false);
    });
    ctx.partners.soal->başarıText = &text;

    auto& watch = root.addComponent<AchievementWatch>();
    watch.player = ctx.partners.player;
    watch.soal = ctx.partners.soal;
    watch.panel = F;
    watch.panelRoot = p.reached;
    (void)player;
    return p;
}

}  // namespace screens
