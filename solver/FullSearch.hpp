#pragma once
// The search behind Solver::solve when the reachable set is asked for, every number is
// positive and no calculation can pass INT32_MAX (every puzzle the series draws). Internal to
// the solver library.
#include "solver/Solver.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace solver::detail {

// Subsets of up to six numbers in order of size, then mask: a subset comes after all its parts.
const std::array<std::uint8_t, 64>& bySize();

// Calls f(ca, cb) for each split of subset s into two parts, once per unordered pair of part
// multisets (canon maps a subset to the one standing for its multiset; ca <= cb), until f
// returns false.
template <class F>
void forEachSplit(unsigned s, const std::array<std::uint8_t, 64>& canon, F&& f) {
    const unsigned low = s & (~s + 1);
    std::array<std::uint16_t, 32> done{};
    std::size_t ndone = 0;
    for (unsigned a = (s - 1) & s; a; a = (a - 1) & s) {
        if (!(a & low)) continue;
        unsigned ca = canon[a], cb = canon[s ^ a];
        if (ca > cb) std::swap(ca, cb);
        const auto key = static_cast<std::uint16_t>(ca << 8 | cb);
        const auto seen = done.begin() + static_cast<std::ptrdiff_t>(ndone);
        if (std::find(done.begin(), seen, key) != seen) continue;
        done[ndone++] = key;
        if (!f(ca, cb)) return;
    }
}
inline std::int64_t distanceTo(std::int32_t v, std::int32_t target) {
    return std::llabs(static_cast<std::int64_t>(v) - target);
}

class FullSearch {
public:
    FullSearch();

    // `sorted`: 2 to 6 numbers, ascending, all above 0. Fills closest, distance, exact,
    // reachable, and with `withMoves` tree and moves.
    void run(std::span<const std::int32_t> sorted, std::int32_t target, Rules rules, bool withMoves, Result& out);

    // Reached values at or above kDense are listed rather than in a bitmap; below kByteMap they
    // have a byte each. Owner masks below kOwned are in a table, the rest in a hash map.
    static constexpr std::uint32_t kDense = 1u << 23;
    static constexpr std::uint32_t kBytes = 1u << 16;
    static constexpr std::uint32_t kOwned = 1u << 20;
    static constexpr std::uint32_t kBlock = 256;
    static constexpr std::uint32_t kByteMap = 1u << 14;

private:
    // Per subset (by bit mask of the sorted numbers): its values in [begin, end) of the flat
    // arrays, only those no part of it reaches.
    struct Range {
        std::uint32_t begin = 0, end = 0;
        std::uint32_t size() const { return end - begin; }
    };

    template <Rules R>
    void search();
    template <Rules R, bool Keep>
    void splitPairs(unsigned ca, unsigned cb);
    // Stores the new values among the n results in the buffers (Keep), or marks them all.
    template <bool Keep>
    void take(std::uint32_t n);
    bool claimLarge(std::uint32_t u, std::uint64_t forbid, std::uint64_t mine);
    void reserve(std::size_t extra);
    void finish(Range r);
    void drain(std::vector<std::int32_t>& out);
    void markReached(std::uint32_t u);
    void markLarge(std::uint32_t u);
    std::uint64_t holders(std::int32_t v) const;
    std::pair<int, unsigned> homeOf(std::int32_t v) const;
    int derive(Tree& tree, unsigned s, std::int32_t v);
    bool findSplit(unsigned cx, unsigned cy, std::int32_t v, std::int32_t& x, std::int32_t& y, Op& op, bool& xFirst);

    // the puzzle
    std::span<const std::int32_t> num_;
    std::int32_t target_ = 0;
    Rules rules_ = Rules::board;
    unsigned full_ = 0;
    std::array<std::uint8_t, 64> canon_{};
    std::array<Range, 64> sets_{};
    bool zero_ = false;  // 0 is reachable (it is never stored in a set)
    int zeroCount_ = 0;  // fewest numbers reaching 0
    int count_ = 0;      // numbers in the subset being built
    unsigned current_ = 0;

    // flat value arrays: value, the move that made it, its reciprocal
    std::vector<std::int32_t> val_;
    std::vector<std::int32_t> kind_;
    std::vector<double> inv_;
    std::uint32_t used_ = 0;

    // Which subsets hold a value, a bit per subset mask: owner_ below kOwned (allocated
    // zeroed, so the pages never touched cost nothing), bigOwner_ beyond. Entry 0 is all ones:
    // a refused move yields 0, never a new value.
    struct Free {
        void operator()(std::uint64_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint64_t, Free> owner_;
    std::unordered_map<std::uint32_t, std::uint64_t> bigOwner_;
    std::uint64_t forbid_ = 0;  // the subset being built and its parts
    // one set's values while a calculation is searched for afterwards
    std::vector<std::uint64_t> seen_;
    // reached values: a byte each below kByteMap, a bitmap below kBytes (both small enough to
    // stay in the first-level cache);
    // then a bitmap with a flag per word and per 64 words that may be non-empty; values beyond
    // kDense aside
    std::vector<std::uint8_t> reachByte_;
    std::vector<std::uint64_t> reachLow_;
    std::vector<std::uint64_t> reach_;
    std::vector<std::uint8_t> reachWords_;
    std::vector<std::uint8_t> reachGroups_;
    std::vector<std::int32_t> reachBig_;

    // one block of candidate results, by operation; 0 where the move is refused or pointless
    // (with room for the eight lanes the last move of a block writes past its end)
    alignas(64) std::array<std::array<std::uint32_t, kBlock + 8>, 4> out_{};
    std::uint32_t fill_ = 0;  // results waiting in them
};

}  // namespace solver::detail
