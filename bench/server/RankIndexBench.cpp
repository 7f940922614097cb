// Leaderboard index: update, own rank and top-10, at 1,000,000 entries and, for comparison,
// at 10,000 (which stays in cache). Players and scores are drawn at random, so every operation
// lands somewhere else in the index, as a busy board's events do.
//   build/release/bench/server/tebrun_server_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The bytes_per_entry counter is what the allocator handed out while the index was filled
// (table, nodes, slack), divided by the entries.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <memory>
#include <random>

#include "server/RankIndex.hpp"

namespace {

std::size_t allocatedBytes() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

struct Filled {
  server::RankIndex index;
  std::uint32_t entries;
  std::uint64_t seq = 1;
  double bytesPerEntry = 0;
  explicit Filled(std::uint32_t n) : entries(n) {
    std::size_t before = allocatedBytes();
    std::mt19937_64 rng(42);
    for (std::uint32_t m = 0; m < n; ++m) index.set(m, server::RankKey{static_cast<std::int64_t>(rng() % 100000), 0, seq++});
    bytesPerEntry = static_cast<double>(allocatedBytes() - before) / n;
  }
};

Filled& filled(benchmark::State& state) {
  static std::map<std::int64_t, std::unique_ptr<Filled>> cache;
  auto& f = cache[state.range(0)];
  if (!f) f = std::make_unique<Filled>(static_cast<std::uint32_t>(state.range(0)));
  state.counters["bytes_per_entry"] = f->bytesPerEntry;
  return *f;
}

// What a score event does on a board: read the player's current key (to decide whether the new
// score replaces it), then move the player to the new key, which gets a fresh sequence number.
void BM_Update(benchmark::State& state) {
  Filled& f = filled(state);
  std::mt19937_64 rng(7);
  for (auto _ : state) {
    auto m = static_cast<std::uint32_t>(rng() % f.entries);
    server::RankKey key{static_cast<std::int64_t>(rng() % 100000), 0, f.seq++};
    const server::RankKey* old = f.index.key(m);
    benchmark::DoNotOptimize(old);
    if (old && old->seq != 0) f.index.set(m, key);
  }
  if (f.index.size() != f.entries) state.SkipWithError("an update changed the number of entries");
}
BENCHMARK(BM_Update)->Arg(1'000'000)->Arg(10'000);

void BM_OwnRank(benchmark::State& state) {
  Filled& f = filled(state);
  std::mt19937_64 rng(9);
  for (auto _ : state) benchmark::DoNotOptimize(f.index.rank(static_cast<std::uint32_t>(rng() % f.entries)));
}
BENCHMARK(BM_OwnRank)->Arg(1'000'000)->Arg(10'000);

void BM_Top10(benchmark::State& state) {
  Filled& f = filled(state);
  std::vector<server::RankIndex::Member> out;
  for (auto _ : state) {
    f.index.top(10, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Top10)->Arg(1'000'000)->Arg(10'000);

}  // namespace
