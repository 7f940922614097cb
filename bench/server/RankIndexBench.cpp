// Leaderboard index: update, own rank and top-10, at 1,000,000 entries and, for comparison,
// at 10,000 (which stays in cache). Players and scores are drawn at random, so every operation
// lands somewhere else in the index, as a busy board's events do.
//   build/release/bench/server/tebrun_server_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The bytes_per_entry counter is what the allocator handed out while the index was filled
// (table, nodes, slack), divided by the entries; an index built after another was freed reuses
// its heap and may read a few per cent lower. held_per_entry is what the index itself counts as
// held (chunks, free nodes, table) at that moment.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <random>
#include <utility>

#include "server/core/RankIndex.hpp"

namespace {

std::size_t allocatedBytes() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// Scores as most boards see them: one number, many players sharing each value.
server::RankKey scoreKey(std::mt19937_64& rng, std::uint64_t seq) {
    return server::RankKey{static_cast<std::int64_t>(rng() % 100000), 0, seq};
}
// As "onlinePlayers" sees them: a flag first (every entry ties with half the board on it),
// then a score.
server::RankKey flagThenScoreKey(std::mt19937_64& rng, std::uint64_t seq) {
    return server::RankKey{static_cast<std::int64_t>(rng() % 2), static_cast<std::int64_t>(rng() % 100000), seq};
}
using KeyShape = server::RankKey (*)(std::mt19937_64&, std::uint64_t);

struct Filled {
    server::RankIndex index;
    std::uint32_t entries;
    std::uint64_t seq = 1;
    double bytesPerEntry = 0;
    Filled(std::uint32_t n, KeyShape shape) : entries(n) {
        std::size_t before = allocatedBytes();
        std::mt19937_64 rng(42);
        for (std::uint32_t m = 0; m < n; ++m) index.set(m, shape(rng, seq++));
        bytesPerEntry = static_cast<double>(allocatedBytes() - before) / n;
    }
};

// One filled index at a time: the previous one is freed before the next is built, so that each
// starts from the same memory (a later index in a fragmented heap gets fewer huge pages).
Filled& filled(benchmark::State& state, KeyShape shape = scoreKey) {
    static std::pair<std::int64_t, KeyShape> current{0, nullptr};
    static std::unique_ptr<Filled> f;
    std::pair<std::int64_t, KeyShape> wanted{state.range(0), shape};
    if (!f || current != wanted) {
        f.reset();
        f = std::make_unique<Filled>(static_cast<std::uint32_t>(state.range(0)), shape);
        current = wanted;
    }
    state.counters["bytes_per_entry"] = f->bytesPerEntry;
    state.counters["held_per_entry"] = static_cast<double>(f->index.memoryBytes()) / f->entries;
    return *f;
}

// What a score event does on a board: read the player's current key (to decide whether the new
// score replaces it), then move the player to the new key, which gets a fresh sequence number.
void update(benchmark::State& state, KeyShape shape) {
    Filled& f = filled(state, shape);
    std::mt19937_64 rng(7);
    for (auto _ : state) {
        auto m = static_cast<std::uint32_t>(rng() % f.entries);
        server::RankKey key = shape(rng, f.seq++);
        const server::RankKey* old = f.index.key(m);
        benchmark::DoNotOptimize(old);
        if (old && old->seq != 0) f.index.set(m, key);
    }
    if (f.index.size() != f.entries) state.SkipWithError("an update changed the number of entries");
}
void BM_Update(benchmark::State& state) { update(state, scoreKey); }
BENCHMARK(BM_Update)->Arg(1'000'000)->Arg(10'000);
void BM_UpdateFlagThenScore(benchmark::State& state) { update(state, flagThenScoreKey); }
BENCHMARK(BM_UpdateFlagThenScore)->Arg(1'000'000);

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
