// Solver speed on puzzles of the five-puzzle series' draw, one thread.
// Each benchmark cycles through 4096 seeded puzzles; "median_us" is the median over those
// puzzles of the time for one solve (best of three runs of that puzzle, so a stray interrupt
// does not count), the figure the solver is held to.
#include "solver/Draw.hpp"
#include "solver/Solver.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

const std::vector<solver::Puzzle>& puzzles() {
    static const std::vector<solver::Puzzle> list = [] {
        std::vector<solver::Puzzle> v;
        for (std::uint64_t i = 0; i < 4096; ++i) v.push_back(solver::drawPuzzle(7, i));
        return v;
    }();
    return list;
}

double medianMicros(solver::Solver& s, const solver::Options& opt) {
    std::vector<double> t;
    for (const auto& p : puzzles()) {
        double best = 1e30;
        for (int r = 0; r < 3; ++r) {
            auto a = std::chrono::steady_clock::now();
            auto res = s.solve(p.numbers, p.target, opt);
            benchmark::DoNotOptimize(res);
            auto b = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::micro>(b - a).count());
        }
        t.push_back(best);
    }
    std::nth_element(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2), t.end());
    return t[t.size() / 2];
}

void run(benchmark::State& state, solver::Options opt) {
    solver::Solver s;
    const auto& ps = puzzles();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = ps[i++ % ps.size()];
        auto res = s.solve(p.numbers, p.target, opt);
        benchmark::DoNotOptimize(res);
    }
    state.counters["median_us"] = medianMicros(s, opt);
}

// Full reachable set, closest value and its moves.
void BM_SolveFullBoard(benchmark::State& state) { run(state, {solver::Rules::board, true, true}); }
void BM_SolveFullClassic(benchmark::State& state) { run(state, {solver::Rules::classic, true, true}); }
// What `stats` needs: closest value and moves, stopping at the first exact hit.
void BM_SolveQuickBoard(benchmark::State& state) { run(state, {solver::Rules::board, false, true}); }

void BM_Plain(benchmark::State& state) {
    const auto& ps = puzzles();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = ps[i++ % ps.size()];
        auto res = solver::solvePlain(p.numbers, p.target, solver::Rules::board);
        benchmark::DoNotOptimize(res);
    }
}

BENCHMARK(BM_SolveFullBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveFullClassic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveQuickBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain)->Unit(benchmark::kMicrosecond);

}  // namespace
