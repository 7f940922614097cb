// The classic rules against the published exhaustive table of the classic numbers game: every
// distinct selection (k of the large numbers 25, 50, 75, 100, the rest from two each of 1 to
// 10) against every target from 101 to 999, counted by how far the closest reachable value
// is (0 to 10 away, then 11 or more). Not every number has to be used.
#include "solver/Solver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <numeric>
#include <ostream>
#include <vector>

namespace {

constexpr int kFirstTarget = 101, kLastTarget = 999;
using Counts = std::array<std::int64_t, 12>;  // 0 .. 10 away, 11 or more

struct Row {
    int large;  // how many of the large numbers
    std::int64_t selections;
    Counts away;
};

// As published, except the 1-away figure of the two-large row, printed there as 12258: a digit
// short, since a row must add up to its selections times the 899 targets.
const Row kTable[] = {
    {0, 2850, {1963726, 353472, 65417, 26954, 15232, 9859, 7357, 5780, 4589, 3945, 3326, 102493}},
    {1, 5808, {4966076, 220295, 21730, 5813, 2527, 1272, 713, 470, 339, 264, 217, 1676}},
    {2, 3690, {3192103, 112258, 8487, 1880, 865, 435, 313, 207, 144, 114, 78, 426}},
    {3, 840, {693131, 53875, 4577, 1332, 724, 461, 296, 206, 139, 87, 64, 268}},
    {4, 55, {43710, 4661, 556, 179, 112, 75, 42, 28, 22, 18, 16, 26}},
};

// How the test names a row in its output.
void PrintTo(const Row& row, std::ostream* os) { *os << row.large << " large"; }

// Calls f with each distinct selection holding `large` of the large numbers.
void eachSelection(int large, const std::function<void(const std::vector<std::int32_t>&)>& f) {
    constexpr std::array<std::int32_t, 4> kLarge = {25, 50, 75, 100};
    std::vector<std::int32_t> nums;
    // the small numbers v..10, `left` of them, at most two of each
    std::function<void(int, int)> small = [&](int v, int left) {
        if (left == 0) {
            f(nums);
            return;
        }
        if (v > 10) return;
        for (int copies = 0; copies <= std::min(2, left); ++copies) {
            nums.insert(nums.end(), static_cast<std::size_t>(copies), v);
            small(v + 1, left - copies);
            nums.resize(nums.size() - static_cast<std::size_t>(copies));
        }
    };
    for (unsigned mask = 0; mask < 16; ++mask) {
        if (std::popcount(mask) != large) continue;
        nums.clear();
        for (std::size_t i = 0; i < 4; ++i)
            if (mask >> i & 1) nums.push_back(kLarge[i]);
        small(1, 6 - large);
    }
}

class ClassicTable : public ::testing::TestWithParam<Row> {};

TEST_P(ClassicTable, EverySelectionAndTarget) {
    const Row& row = GetParam();
    const std::int64_t targets = kLastTarget - kFirstTarget + 1;
    ASSERT_EQ(std::accumulate(row.away.begin(), row.away.end(), std::int64_t{0}), row.selections * targets);
    solver::Solver fast;
    std::int64_t selections = 0;
    Counts away{};
    eachSelection(row.large, [&](const std::vector<std::int32_t>& nums) {
        ++selections;
        // One search gives every target's closest value.
        const auto res = fast.solve(nums, kFirstTarget, {solver::Rules::classic, true, false});
        ASSERT_TRUE(res);
        const auto& r = res->reachable;
        for (std::int32_t t = kFirstTarget; t <= kLastTarget; ++t) {
            const auto it = std::lower_bound(r.begin(), r.end(), t);
            std::int64_t d = INT64_MAX;
            if (it != r.end()) d = *it - t;
            if (it != r.begin()) d = std::min<std::int64_t>(d, t - *(it - 1));
            ++away[static_cast<std::size_t>(std::min<std::int64_t>(d, 11))];
        }
    });
    EXPECT_EQ(selections, row.selections);
    EXPECT_EQ(away, row.away);
}

INSTANTIATE_TEST_SUITE_P(ByLargeNumbers, ClassicTable, ::testing::ValuesIn(kTable),
                         [](const auto& info) { return std::to_string(info.param.large) + "Large"; });

}  // namespace
