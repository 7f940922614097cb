#pragma once
// Statistics over seeded draws of the five-puzzle series.
#include "solver/Solver.hpp"

#include <array>
#include <cstdint>
#include <functional>

namespace puzzles {

// Distance buckets: 0 .. 9 one each, then 10-19, 20-49, 50-99, 100 and more.
inline constexpr std::size_t kBuckets = 14;
const char* bucketName(std::size_t b);
std::size_t bucketOf(std::int64_t distance);

struct Stats {
    std::uint64_t count = 0;
    std::uint64_t exact = 0;
    std::array<std::uint64_t, kBuckets> histogram{};
    std::array<std::uint64_t, 6> exactByMoves{};  // exact puzzles by fewest moves (0..5)
};

// Solves puzzles 0 .. count-1 of the seed on `threads` threads. The result does not depend on
// the number of threads. `progress` (optional) is called now and then with the number done.
Stats runStats(std::uint64_t count, std::uint64_t seed, solver::Rules rules, unsigned threads,
               const std::function<void(std::uint64_t)>& progress = {});

}  // namespace puzzles
