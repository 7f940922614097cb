// Leaderboard index: update, own rank and top-10, at 1,000,000 entries and, for comparison,
// at 10,000 (which stays in cache).
//   build/release/bench/server/tebrun_server_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "server/RankIndex.hpp"

namespace {

struct Filled {
  server::RankIndex index;
  std::uint32_t entries;
  std::uint64_t seq = 1;
  explicit Filled(std::uint32_t n) : entries(n) {
    std::mt19937_64 rng(42);
    for (std::uint32_t m = 0; m < n; ++m) index.set(m, server::RankKey{static_cast<std::int64_t>(rng() % 100000), 0, seq++});
  }
};

Filled& filled(std::int64_t n) {
  static std::map<std::int64_t, std::unique_ptr<Filled>> cache;
  auto& f = cache[n];
  if (!f) f = std::make_unique<Filled>(static_cast<std::uint32_t>(n));
  return *f;
}

void BM_Update(benchmark::State& state) {
  Filled& f = filled(state.range(0));
  std::mt19937_64 rng(7);
  for (auto _ : state) {
    auto m = static_cast<std::uint32_t>(rng() % f.entries);
    f.index.set(m, server::RankKey{static_cast<std::int64_t>(rng() % 100000), 0, f.seq++});
  }
}
BENCHMARK(BM_Update)->Arg(1'000'000)->Arg(10'000);

void BM_OwnRank(benchmark::State& state) {
  Filled& f = filled(state.range(0));
  std::mt19937_64 rng(9);
  for (auto _ : state) benchmark::DoNotOptimize(f.index.rank(static_cast<std::uint32_t>(rng() % f.entries)));
}
BENCHMARK(BM_OwnRank)->Arg(1'000'000)->Arg(10'000);

void BM_Top10(benchmark::State& state) {
  Filled& f = filled(state.range(0));
  std::vector<server::RankIndex::Member> out;
  for (auto _ : state) {
    f.index.top(10, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Top10)->Arg(1'000'000)->Arg(10'000);

}  // namespace
