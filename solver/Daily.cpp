#include "solver/Daily.hpp"

#include <algorithm>
#include <cstdlib>

namespace solver {

namespace {
// A seed of its own, so the daily puzzles are not the draws of any other seeded series.
constexpr std::uint64_t kDailySalt = 0x7EB2'0000'0000'0000ull;
// Candidates per puzzle before the search takes the nearest length it found; never reached on
// the days the tests go over.
constexpr std::uint32_t kMaxDraws = 20000;
constexpr std::int32_t kLowest = 110, kHighest = 999;  // the series' target range

void addResults(std::int32_t a, std::int32_t b, std::vector<std::int32_t>& out) {
    for (Op op : kOps)
        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}})
            if (const auto r = apply(op, x, y)) out.push_back(*r);
}

void inRange(std::vector<std::int32_t>& v) {
    std::erase_if(v, [](std::int32_t x) { return x < kLowest || x > kHighest; });
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// The targets of the series' range whose shortest way from `n` is exactly `moves` (1 or 2):
// listed rather than searched for, since few drawn targets have a way that short.
std::vector<std::int32_t> shortTargets(const std::array<std::int32_t, 6>& n, int moves) {
    std::vector<std::int32_t> one, two;
    for (std::size_t i = 0; i < n.size(); ++i)
        for (std::size_t j = i + 1; j < n.size(); ++j) {
            std::vector<std::int32_t> first;
            addResults(n[i], n[j], first);
            one.insert(one.end(), first.begin(), first.end());
            if (moves < 2) continue;
            for (std::size_t k = 0; k < n.size(); ++k) {
                if (k == i || k == j) continue;
                for (std::int32_t f : first) addResults(f, n[k], two);
                for (std::size_t l = k + 1; l < n.size(); ++l) {  // (a op b) op (c op d)
                    if (l == i || l == j) continue;
                    std::vector<std::int32_t> second;
                    addResults(n[k], n[l], second);
                    for (std::int32_t f : first)
                        for (std::int32_t g : second) addResults(f, g, two);
                }
            }
        }
    inRange(one);
    if (moves < 2) return one;
    inRange(two);
    std::vector<std::int32_t> exactlyTwo;
    std::set_difference(two.begin(), two.end(), one.begin(), one.end(), std::back_inserter(exactlyTwo));
    return exactlyTwo;
}

}  // namespace

std::array<DailyPuzzle, kDailyPuzzles> dailySet(std::int64_t day, Solver& solver) {
    std::array<DailyPuzzle, kDailyPuzzles> set{};
    const Options quick{Rules::board, false, true};
    for (int k = 1; k <= kDailyPuzzles; ++k) {
        DailyPuzzle& out = set[static_cast<std::size_t>(k - 1)];
        const int before = k == 1 ? 0 : set[static_cast<std::size_t>(k - 2)].moves;
        const std::uint64_t seed = kDailySalt ^ (static_cast<std::uint64_t>(day) * 8 + static_cast<std::uint64_t>(k));
        SplitMix pick(seed);
        bool found = false;
        DailyPuzzle fallback;  // an exact one of the nearest length above the one before
        for (std::uint32_t i = 0; i < kMaxDraws && !found; ++i) {
            Puzzle p = drawPuzzle(seed, i);
            if (k <= 2) {
                const auto targets = shortTargets(p.numbers, k);
                if (targets.empty()) continue;
                p.target =
                    targets[static_cast<std::size_t>(pick.between(0, static_cast<std::int32_t>(targets.size()) - 1))];
            }
            const auto r = solver.solve(p.numbers, p.target, quick);
            if (!r || !r->exact) continue;
            const int moves = static_cast<int>(r->moves.size());
            if (moves == k) {
                out = DailyPuzzle{p, moves, r->moves, i + 1};
                found = true;
            } else if (moves > before && (fallback.moves == 0 || std::abs(moves - k) < std::abs(fallback.moves - k))) {
                fallback = DailyPuzzle{p, moves, r->moves, i + 1};
            }
        }
        if (!found) {
            out = fallback;
            out.draws = kMaxDraws;
        }
    }
    return set;
}

}  // namespace solver
