#include "game/profile/PlayStats.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/Runtime.hpp"
#include "game/Widgets.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/profile/SaveFiles.hpp"

namespace {

constexpr std::string_view kRecord = "StatsData";
constexpr std::string_view kBoard = "stats";

// The figures by name, in the file and on the wire alike.
std::vector<std::pair<std::string, std::int64_t>> named(const PlayStats::Stats& s) {
    std::vector<std::pair<std::string, std::int64_t>> v;
    for (int i = 0; i < PlayStats::kModes; ++i) v.emplace_back("g" + std::to_string(i), s.puzzles[i]);
    v.emplace_back("ex", s.exact);
    v.emplace_back("ds", s.distanceSum);
    v.emplace_back("dc", s.withResult);
    for (int i = 0; i < PlayStats::kBuckets; ++i) v.emplace_back("h" + std::to_string(i), s.histogram[i]);
    v.emplace_back("b5", s.bestFive);
    v.emplace_back("b100", s.bestTimed);
    v.emplace_back("bd", s.bestDaily);
    v.emplace_back("st", s.streak);
    v.emplace_back("bst", s.bestStreak);
    v.emplace_back("ldd", s.lastDailyDay);
    return v;
}

// Reads the figures back by the same names; false when one is missing or out of range.
template <class Get>
bool fromNamed(PlayStats::Stats& s, Get get) {
    PlayStats::Stats r;
    auto whole = [&](const std::string& n, int& out) {
        const auto v = get(n);
        if (!v || *v < 0 || *v > INT32_MAX) return false;
        out = static_cast<int>(*v);
        return true;
    };
    for (int i = 0; i < PlayStats::kModes; ++i)
        if (!whole("g" + std::to_string(i), r.puzzles[i])) return false;
    for (int i = 0; i < PlayStats::kBuckets; ++i)
        if (!whole("h" + std::to_string(i), r.histogram[i])) return false;
    if (!whole("ex", r.exact) || !whole("dc", r.withResult) || !whole("b5", r.bestFive) ||
        !whole("b100", r.bestTimed) || !whole("bd", r.bestDaily) || !whole("st", r.streak) ||
        !whole("bst", r.bestStreak))
        return false;
    const auto ds = get("ds"), ldd = get("ldd");
    if (!ds || *ds < 0 || !ldd) return false;
    r.distanceSum = *ds;
    r.lastDailyDay = *ldd;
    s = r;
    return true;
}

std::vector<save::MemberShape> shape() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [k, v] : named(PlayStats::Stats{})) n.push_back(k);
        return n;
    }();
    std::vector<save::MemberShape> m;
    for (const std::string& n : names)
        m.push_back({n, n == "ds" || n == "ldd" ? save::MemberType::Int64 : save::MemberType::Int32});
    return m;
}

using widgets::setText;

}  // namespace

void PlayStats::start() {
    load();
    show();
}

void PlayStats::update() {
    const std::string user = gsmanager::signedIn();
    if (user == session_) return;
    session_ = user;
    if (user.empty()) {
        load();  // signed out: the installation's own figures
        show();
    } else {
        download();
    }
}

int PlayStats::currentStreak() const {
    using namespace std::chrono;
    const std::int64_t today = floor<days>(runtime().clock().nowUtc()).time_since_epoch().count();
    return stats_.lastDailyDay >= today - 1 ? stats_.streak : 0;
}

void PlayStats::puzzle(int mode, int distance) {
    if (mode < 0 || mode >= kModes) return;
    stats_.puzzles[mode] += 1;
    if (distance == 0) stats_.exact += 1;
    if (distance >= 0) {
        stats_.distanceSum += distance;
        stats_.withResult += 1;
    }
    stats_.histogram[bucketOf(distance)] += 1;
    changed();
}

void PlayStats::seriesEnd(int mode, int score) {
    int* best = mode == 0 ? &stats_.bestDaily : mode == 3 ? &stats_.bestFive : mode == 4 ? &stats_.bestTimed : nullptr;
    if (best == nullptr || score <= *best) return;
    *best = score;
    changed();
}

void PlayStats::dailyOnItsDay(std::int64_t day) {
    if (day == stats_.lastDailyDay) return;
    stats_.streak = day == stats_.lastDailyDay + 1 ? stats_.streak + 1 : 1;
    stats_.bestStreak = std::max(stats_.bestStreak, stats_.streak);
    stats_.lastDailyDay = day;
    changed();
}

void PlayStats::show() {
    for (int i = 0; i < kModes; ++i) setText(puzzleTexts[i], std::to_string(stats_.puzzles[i]));
    setText(exactText, std::to_string(stats_.exact));
    if (stats_.withResult > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(stats_.distanceSum) / stats_.withResult);
        setText(averageText, buf);
    } else {
        setText(averageText, "-");
    }
    setText(bestFiveText, std::to_string(stats_.bestFive));
    setText(bestTimedText, std::to_string(stats_.bestTimed));
    setText(bestDailyText, std::to_string(stats_.bestDaily));
    setText(streakText, std::to_string(currentStreak()) + " / " + std::to_string(stats_.bestStreak));
    const int most = std::max(1, *std::max_element(stats_.histogram.begin(), stats_.histogram.end()));
    for (int i = 0; i < kBuckets; ++i) {
        engine::GameObject* b = bars[static_cast<std::size_t>(i)].get();
        if (b == nullptr) continue;
        const float h = stats_.histogram[i] == 0 ? 4.0f : 4.0f + (barMaxHeight - 4.0f) * stats_.histogram[i] / most;
        b->rect.h = h;
        b->rect.y = barBottom - h;
    }
}

void PlayStats::changed() {
    show();
    if (gsmanager::signedIn().empty())
        save();
    else
        upload();
}

void PlayStats::save() {
    const auto members = shape();
    save::Record r = saves::fresh(kRecord, members);
    for (const auto& [n, v] : named(stats_)) {
        if (n == "ds" || n == "ldd")
            save::setMember(r, n, save::Value{v});
        else
            save::setMember(r, n, save::Value{static_cast<std::int32_t>(v)});
    }
    saves::store(*this, kFile, r);
}

void PlayStats::load() {
    stats_ = Stats{};
    const auto members = shape();
    auto r = saves::load(*this, kFile, kRecord, members);
    if (!r) return;  // missing, or unreadable (logged): counted from zero
    const bool ok = fromNamed(stats_, [&](const std::string& n) -> std::optional<std::int64_t> {
        const save::Member* m = r->find(n);
        if (m == nullptr) return std::nullopt;
        if (const auto* i = std::get_if<std::int32_t>(&m->value)) return *i;
        if (const auto* l = std::get_if<std::int64_t>(&m->value)) return *l;
        return std::nullopt;
    });
    if (!ok) logWarning("stats file " + saves::pathOf(*this, kFile) + ": a figure out of range; counted from zero");
}

void PlayStats::upload() {
    auto e = gsmanager::event("stats");
    for (const auto& [n, v] : named(stats_)) {
        if (n == "ds" || n == "ldd")
            e.longAttr(n, v);
        else
            e.intAttr(n, static_cast<std::int32_t>(v));
    }
    e.send(
        [this](const gsmanager::Reply& reply) {
            if (reply.error) log("Stats not kept by the game service: " + reply.errorCode);
        },
        this);
}

void PlayStats::download() {
    const std::string user = session_;
    gsmanager::leaderboardEntries(
        {std::string(kBoard)}, std::nullopt,
        [this, user](const backend::LeaderboardEntriesResponse& reply) {
            if (user != session_) return;  // another session since
            stats_ = Stats{};
            if (const backend::Data* entry = reply.entry(kBoard))
                if (!fromNamed(stats_, [&](const std::string& n) { return entry->getLong(n); }))
                    logWarning("the game service's statistics are incomplete; counted from zero");
            show();
        },
        this);
}
