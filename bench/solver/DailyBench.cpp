// Grading a day's five daily puzzles (solver::dailySet), one thread, over a year of days:
// "worst_ms" is the slowest day (best of three runs of it), the figure held to 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "solver/Daily.hpp"

namespace {

constexpr std::int64_t kFirstDay = 20811;  // 2026-12-24

void BM_DailySet(benchmark::State& state) {
    solver::Solver s;
    std::int64_t day = kFirstDay;
    for (auto _ : state) {
        auto set = solver::dailySet(day++, s);
        benchmark::DoNotOptimize(set);
    }
    double worst = 0, total = 0;
    for (std::int64_t d = kFirstDay; d < kFirstDay + 365; ++d) {
        double best = 1e30;
        for (int r = 0; r < 3; ++r) {
            const auto a = std::chrono::steady_clock::now();
            auto set = solver::dailySet(d, s);
            benchmark::DoNotOptimize(set);
            best =
                std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
        }
        worst = std::max(worst, best);
        total += best;
    }
    state.counters["mean_ms"] = total / 365;
    state.counters["worst_ms"] = worst;
    state.counters["worst_vs_50ms"] = worst / 50.0;
}

}  // namespace

BENCHMARK(BM_DailySet)->Unit(benchmark::kMillisecond);
