// The board's hint (solver::nextMove) from partly played boards, one thread: 4096 seeded
// puzzles of the five-puzzle series' draw, each with 0 to 3 moves already played (random
// pairs and operations, as a player may leave the board). "p99_us" is the 99th percentile
// over those boards of one hint (best of three runs of each, so a stray interrupt does not
// count); the hint must stay inside a frame's budget: p99 under 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "solver/Draw.hpp"
#include "solver/Hint.hpp"

namespace {

struct Board {
    std::vector<std::int32_t> numbers;
    std::int32_t target = 0;
};

const std::vector<Board>& boards() {
    static const std::vector<Board> list = [] {
        std::vector<Board> v;
        solver::SplitMix mix(99);
        for (std::uint64_t i = 0; i < 4096; ++i) {
            const auto p = solver::drawPuzzle(11, i);
            Board b{{p.numbers.begin(), p.numbers.end()}, p.target};
            for (int k = 0; k < static_cast<int>(i % 4); ++k) {
                auto& n = b.numbers;
                const auto x = static_cast<std::size_t>(mix.between(0, static_cast<std::int32_t>(n.size()) - 1));
                auto y = static_cast<std::size_t>(mix.between(0, static_cast<std::int32_t>(n.size()) - 2));
                if (y >= x) ++y;
                const auto r = solver::apply(static_cast<solver::Op>(mix.between(0, 3)), n[x], n[y]);
                if (!r) continue;
                n[x] = std::max<std::int32_t>(*r, 0);
                n.erase(n.begin() + static_cast<std::ptrdiff_t>(y));
            }
            v.push_back(std::move(b));
        }
        return v;
    }();
    return list;
}

void BM_HintPartlyPlayed(benchmark::State& state) {
    solver::Solver s;
    const auto& bs = boards();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& b = bs[i++ % bs.size()];
        auto h = solver::nextMove(s, b.numbers, b.target);
        benchmark::DoNotOptimize(h);
    }
    std::vector<double> t;
    for (const auto& b : bs) {
        double best = 1e30;
        for (int r = 0; r < 3; ++r) {
            const auto a = std::chrono::steady_clock::now();
            auto h = solver::nextMove(s, b.numbers, b.target);
            benchmark::DoNotOptimize(h);
            const auto e = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::micro>(e - a).count());
        }
        t.push_back(best);
    }
    std::sort(t.begin(), t.end());
    state.counters["p50_us"] = t[t.size() / 2];
    state.counters["p99_us"] = t[t.size() * 99 / 100];
    state.counters["max_us"] = t.back();
    state.counters["p99_vs_2ms"] = t[t.size() * 99 / 100] / 2000.0;
}

}  // namespace

BENCHMARK(BM_HintPartlyPlayed)->Unit(benchmark::kMicrosecond);
