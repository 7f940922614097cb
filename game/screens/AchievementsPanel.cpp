#include "game/screens/AchievementsPanel.hpp"

#include "game/leaderboards/Achievements.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

constexpr float kItemTop = 330, kItemH = 96;

// One achievement: its caption, a lock, and over the lock its mark, shown once it is earned.
engine::ObjectRef item(engine::Runtime& rt, GameObject& view, int i, std::string_view caption) {
    const float y = kItemTop + static_cast<float>(i) * kItemH;
    GameObject& band =
        image(rt, &view, indexed("item", i), Rect{40, y, 640, kItemH - 14}, tint(kOnDark, 0.10f), "round:24");
    label(rt, &band, "caption", Rect{28, 0, 480, kItemH - 14}, caption, 30, kOnDark, true, TextAlign::Left);
    image(rt, &band, "lock", Rect{556, 13, 56, 56}, tint(kOnDark, 0.45f), "icon:lock");
    return image(rt, &band, "earned", Rect{556, 13, 56, 56}, kGood, "icon:check").ref();
}

}  // namespace

AchievementsPanel buildAchievements(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    const int lang = static_cast<int>(ctx.lang);
    AchievementsPanel p;
    GameObject& page = style::page(rt, "başarılarPanel");
    p.root = page;
    p.back = backButton(rt, &page, cap.back).gameObject();
    label(rt, &page, "title", Rect{20, 124, 680, 64}, cap.achievements, 40, kGold, true);

    const std::string_view controlCaptions[] = {cap.viewDaily, cap.viewLevels, cap.viewPoints, cap.viewStars};
    const char* names[] = {"günBaşarıları", "bölümBaşarıları", "puanBaşarıları", "yıldızBaşarıları"};
    for (std::size_t i = 0; i < 4; ++i) {
        p.controls.push_back(button(rt, &page, std::string(names[i]) + "Button",
                                    Rect{24 + 172 * static_cast<float>(i), 210, 160, 80}, controlCaptions[i],
                                    kSecondary, kOnDark, 26, "round:20")
                                 .gameObject());
        p.views.push_back(object(rt, &page, names[i], Rect{0, 0, 720, 1280}).ref());
    }

    // The lists, one item per achievement of the view's rule.
    std::vector<engine::ObjectRef> daily, levels, points, stars;
    const std::string_view dailyCaptions[] = {cap.dailyStars, cap.dailyVideo, cap.yesterdayLeader};
    for (int i = 0; i < achievements::kDailyRewards; ++i) daily.push_back(item(rt, *p.views[0], i, dailyCaptions[i]));
    for (std::size_t i = 0; i < achievements::kLevelsFinished.size(); ++i)
        levels.push_back(item(rt, *p.views[1], static_cast<int>(i),
                              achievements::levelsText(rt, lang, achievements::kLevelsFinished[i])));
    for (std::size_t i = 0; i < achievements::kPoints.size(); ++i)
        points.push_back(
            item(rt, *p.views[2], static_cast<int>(i), achievements::pointsText(rt, lang, achievements::kPoints[i])));
    std::vector<engine::Ref<engine::Text>> rankCaptions;
    for (int rank = 1; rank <= achievements::kStarRanks; ++rank) {
        std::string caption;
        for (int k = 0; k < rank; ++k) caption += "★";
        caption += "   " + sv(cap.fromLevel) + " " + std::to_string(rank == 1 ? 1 : (rank - 1) * 10 + 1) + "+";
        stars.push_back(item(rt, *p.views[3], rank - 1, caption));
        rankCaptions.push_back(stars.back()->parent()->findChild("caption")->getComponent<engine::Text>());
    }

    // ---- components
    auto& g = p.views[0]->addComponent<günBaşarıları>();
    g.gos = daily;
    auto& b = p.views[1]->addComponent<bölümBaşarıları>();
    b.gos = levels;
    auto& pu = p.views[2]->addComponent<puanBaşarıları>();
    pu.gos = points;
    auto& y = p.views[3]->addComponent<yıldızBaşarıları>();
    y.gos1 = stars;
    y.t1 = rankCaptions[0];
    y.t2 = rankCaptions[1];
    y.t3 = rankCaptions[2];
    y.t4 = rankCaptions[3];
    y.t5 = rankCaptions[4];

    const std::function<void()> marks[] = {[G = engine::Ref<günBaşarıları>(&g)] { G->Click(); },
                                           [B = engine::Ref<bölümBaşarıları>(&b)] { B->Click(); },
                                           [U = engine::Ref<puanBaşarıları>(&pu)] { U->Click(); },
                                           [Y = engine::Ref<yıldızBaşarıları>(&y)] { Y->Click(); }};
    std::vector<engine::Ref<engine::Button>> buttons;
    for (const auto& c : p.controls) buttons.push_back(c->getComponent<engine::Button>());
    std::vector<std::function<void()>> openView;
    for (std::size_t i = 0; i < 4; ++i)
        openView.push_back([views = p.views, buttons, i, mark = marks[i]] {
            for (std::size_t k = 0; k < views.size(); ++k) {
                show(views[k], k == i);
                buttons[k]->interactable = k != i;
            }
            mark();
        });
    for (std::size_t i = 0; i < 4; ++i) onClick(p.controls[i], openView[i]);
    p.open = openView[1];
    return p;
}

}  // namespace screens
