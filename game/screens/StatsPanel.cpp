#include "game/screens/StatsPanel.hpp"

#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

StatsPanel buildStats(PanelContext& ctx, const PracticePanel& practice) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    StatsPanel p;
    GameObject& holder = object(rt, nullptr, "playStats", Rect{});
    auto& stats = holder.addComponent<PlayStats>();
    p.stats = &stats;

    p.open =
        button(rt, practice.root.get(), "openStats", Rect{420, 40, 276, 80}, cap.stats, kGlass, kOnDark, 28, "pill")
            .gameObject();
    Dialog d = screenDialog(ctx, "statsPanel", 130, 1020);
    p.root = d.layer;
    GameObject& card = *d.card;
    label(rt, &card, "title", Rect{0, 24, 620, 70}, cap.stats, 50, kInk, true);
    float y = 104;
    auto row = [&](const std::string& name, std::string_view caption) {
        label(rt, &card, name + "Caption", Rect{40, y, 430, 40}, caption, 28, kInk, false, TextAlign::Left);
        engine::Text& v = label(rt, &card, name, Rect{470, y, 110, 40}, "", 28, kPrimary, true, TextAlign::Right);
        y += 40;
        return engine::Ref<engine::Text>(&v);
    };
    auto section = [&](const char* name, std::string_view caption) {
        label(rt, &card, name, Rect{40, y, 540, 40}, caption, 26, kInkSoft, true, TextAlign::Left);
        y += 42;
    };
    section("played", cap.statsPlayed);
    const std::string_view modes[PlayStats::kModes] = {cap.daily,      cap.levels,      cap.duels,
                                                       cap.fiveSeries, cap.timedSeries, cap.practice};
    for (int i = 0; i < PlayStats::kModes; ++i) stats.puzzleTexts[i] = row(indexed("puzzles", i), modes[i]);
    y += 6;
    stats.exactText = row("exact", cap.statsExact);
    stats.averageText = row("average", cap.statsAverage);
    stats.streakText = row("streak", cap.statsStreak);
    y += 6;
    section("best", cap.statsBest);
    stats.bestFiveText = row("bestFive", cap.fiveSeries);
    stats.bestTimedText = row("bestTimed", cap.timedSeries);
    stats.bestDailyText = row("bestDaily", cap.daily);
    y += 6;
    section("histogram", cap.statsHistogram);
    const float bottom = y + 110, w = 40, gap = 6,
                x0 = (620 - (PlayStats::kBuckets * w + (PlayStats::kBuckets - 1) * gap)) / 2;
    stats.barMaxHeight = 104;
    stats.barBottom = bottom;
    const char* marks[PlayStats::kBuckets] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10+", "–"};
    for (int i = 0; i < PlayStats::kBuckets; ++i) {
        const float x = x0 + i * (w + gap);
        stats.bars[static_cast<std::size_t>(i)] =
            image(rt, &card, indexed("bar", i), Rect{x, bottom - 4, w, 4}, i == 0 ? kGood : kViolet, "round:6");
        label(rt, &card, indexed("barMark", i), Rect{x - 3, bottom + 4, w + 6, 28}, marks[i], 18, kInkSoft, true);
    }
    p.close = button(rt, &card, "close", Rect{50, 906, 520, 90}, cap.close, kPrimary).gameObject();

    const engine::ObjectRef root = p.root;
    engine::Ref<PlayStats> S = p.stats;
    onClick(p.open, [root, S] {
        S->show();
        show(root, true);
    });
    onClick(p.close, [root] { show(root, false); });
    return p;
}

}  // namespace screens
