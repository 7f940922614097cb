// Leaderboard index with 1,000,000 entries: update, own rank and top-10.
//   build/release/bench/server/tebrun_server_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <random>

#include "server/RankIndex.hpp"

namespace {

constexpr std::uint32_t kEntries = 1'000'000;

struct Filled {
  server::RankIndex index;
  std::uint64_t seq = 1;
  Filled() {
    std::mt19937_64 rng(42);
    for (std::uint32_t m = 0; m < kEntries; ++m)
      index.set(m, server::RankKey{static_cast<std::int64_t>(rng() % 100000), 0, seq++});
  }
};

Filled& filled() {
  static Filled f;
  return f;
}

void BM_Update(benchmark::State& state) {
  Filled& f = filled();
  std::mt19937_64 rng(7);
  for (auto _ : state) {
    auto m = static_cast<std::uint32_t>(rng() % kEntries);
    f.index.set(m, server::RankKey{static_cast<std::int64_t>(rng() % 100000), 0, f.seq++});
  }
}
BENCHMARK(BM_Update);

void BM_OwnRank(benchmark::State& state) {
  Filled& f = filled();
  std::mt19937_64 rng(9);
  for (auto _ : state) benchmark::DoNotOptimize(f.index.rank(static_cast<std::uint32_t>(rng() % kEntries)));
}
BENCHMARK(BM_OwnRank);

void BM_Top10(benchmark::State& state) {
  Filled& f = filled();
  std::vector<server::RankIndex::Member> out;
  for (auto _ : state) {
    f.index.top(10, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Top10);

}  // namespace
