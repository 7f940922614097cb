#include "solver/Draw.hpp"
#include "solver/Solver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using solver::Op;
using solver::Rules;

std::string describe(std::span<const std::int32_t> nums, std::int32_t target) {
    std::string s;
    for (auto v : nums) s += std::to_string(v) + " ";
    return s + "-> " + std::to_string(target);
}

// The fast solver must agree with the plain search on everything it reports, and its moves
// must be playable on the board and end in the closest value.
void crossCheck(solver::Solver& fast, std::span<const std::int32_t> nums, std::int32_t target, Rules rules) {
    SCOPED_TRACE(describe(nums, target) + (rules == Rules::board ? " board" : " classic"));
    auto plain = solver::solvePlain(nums, target, rules);
    auto got = fast.solve(nums, target, {rules, true, true});
    ASSERT_TRUE(plain && got);
    EXPECT_EQ(got->reachable, plain->reachable);
    EXPECT_EQ(got->exact, plain->exact);
    EXPECT_EQ(got->closest, plain->closest);
    EXPECT_EQ(got->distance, plain->distance);
    EXPECT_EQ(static_cast<int>(got->moves.size()), plain->minMoves);
    if (got->moves.empty()) {
        EXPECT_NE(std::find(nums.begin(), nums.end(), got->closest), nums.end());
    } else {
        EXPECT_EQ(solver::replayMoves(nums, got->moves, rules), got->closest);
        EXPECT_EQ(solver::evaluateExpression(solver::expressionText(got->tree), rules), got->closest);
    }
    // The reachable set without the moves: the same figures, no calculation.
    auto bare = fast.solve(nums, target, {rules, true, false});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->reachable, plain->reachable);
    EXPECT_EQ(bare->closest, plain->closest);
    EXPECT_TRUE(bare->moves.empty());
    EXPECT_TRUE(bare->tree.empty());
    // Without the reachable set the search may stop at the first exact hit; the answer and the
    // length of the chain must not change.
    auto quick = fast.solve(nums, target, {rules, false, true});
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->closest, plain->closest);
    EXPECT_EQ(static_cast<int>(quick->moves.size()), plain->minMoves);
    if (!quick->moves.empty()) {
        EXPECT_EQ(solver::replayMoves(nums, quick->moves, rules), quick->closest);
    }
    EXPECT_TRUE(quick->reachable.empty());
}

// One chunk of 250 seeded draws under one rule set.
struct DrawChunk {
    Rules rules;
    int chunk;
    [[nodiscard]] std::string name() const {
        return (rules == Rules::board ? "board_" : "classic_") + std::to_string(chunk);
    }
    friend void PrintTo(const DrawChunk& c, std::ostream* os) { *os << c.name(); }
};

std::vector<DrawChunk> drawChunks() {
    std::vector<DrawChunk> chunks;
    for (Rules rules : {Rules::board, Rules::classic})
        for (int chunk = 0; chunk < 4; ++chunk) chunks.push_back({rules, chunk});
    return chunks;
}

class CrossCheck : public ::testing::TestWithParam<DrawChunk> {};

// Seeded draws of the five-puzzle series: both rule sets, split in chunks so ctest can run
// them side by side.
TEST_P(CrossCheck, SeriesDraws) {
    const auto [rules, chunk] = GetParam();
    solver::Solver fast;
    for (int i = 0; i < 250; ++i) {
        const auto p = solver::drawPuzzle(20261222, static_cast<std::uint64_t>(chunk * 250 + i));
        crossCheck(fast, p.numbers, p.target, rules);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, CrossCheck, ::testing::ValuesIn(drawChunks()),
                         [](const auto& info) { return info.param.name(); });

// Fewer numbers, repeats, zeros, negatives and huge values (puzzle files may hold anything):
// the paths the series draw never takes.
TEST(CrossCheckOdd, UnusualNumbers) {
    solver::Solver fast;
    struct Case {
        std::vector<std::int32_t> nums;
        std::int32_t target;
    };
    std::vector<Case> cases = {
        {{7}, 7},
        {{7}, 100},
        {{3, 7}, 21},
        {{3, 3}, 0},
        {{5, 5, 5, 5, 5, 5}, 625},
        {{1, 1, 1, 1, 1, 1}, 9},
        {{0, 4, 9, 2, 2, 50}, 333},
        {{-4, 3, 8, 1, 1, 25}, 140},
        {{-9, -9, 2, 3, 5, 40}, 0},
        {{46341, 46341, 2, 1, 1, 1}, 1000},
        {{2000000000, 2000000000, 3, 7, 9, 98}, 2147483647},
        {{100000, 99999, 50000, 3, 2, 1}, 999},
        {{9000000, 9000000, 1, 2}, 18000003},
        // Values on either side of where the search changes how it stores them: a byte per
        // value below 65536, owner masks below 2^20, bitmaps below 2^23, lists above.
        {{65535, 65536, 1, 2, 3}, 131071},
        {{1048575, 1048576, 1, 2}, 2097151},
        {{8388607, 8388608, 1, 2}, 8388610},
        {{4095, 4096, 16, 255, 256, 2}, 65536},
        {{60000, 2, 2, 9, 9, 98}, 1000000},
        {{1, 1}, 0},
        {{98}, 20},
        {{2, 2, 2, 3, 3, 3}, 1},
        {{9, 9, 9, 9, 9, 98}, 999},
    };
    // A small seeded sweep over four and five numbers with wider ranges.
    solver::SplitMix mix(99);
    for (int i = 0; i < 300; ++i) {
        Case c;
        const int n = mix.between(2, 5);
        for (int k = 0; k < n; ++k) c.nums.push_back(mix.between(0, 30));
        c.target = mix.between(0, 400);
        cases.push_back(c);
    }
    // Positive numbers with one or two large ones, so products cross those limits.
    for (int i = 0; i < 40; ++i) {
        Case c;
        const int n = mix.between(3, 4);
        for (int k = 0; k < n; ++k) c.nums.push_back(mix.between(1, 12));
        c.nums.push_back(mix.between(1000, 300000));
        if (i % 2) c.nums.push_back(mix.between(20000, 70000));
        c.target = mix.between(1, 5000000);
        cases.push_back(c);
    }
    // Six large numbers, so sums pass INT32_MAX: the regrouped forms the search skips
    // ((x - y) + z as (x + z) - y) overflow where the skipped move does not.
    cases.push_back({{32473, 36923, 40974, 22066, 12128, 7916}, 1641477664});
    for (int i = 0; i < 6; ++i) {
        Case c;
        for (int k = 0; k < 6; ++k) c.nums.push_back(mix.between(1000, 50000));
        c.target = mix.between(1, INT32_MAX);
        cases.push_back(c);
    }
    for (const auto& c : cases)
        for (Rules r : {Rules::board, Rules::classic}) crossCheck(fast, c.nums, c.target, r);
}

TEST(Solve, RejectsEmptyAndTooManyNumbers) {
    solver::Solver fast;
    const std::vector<std::int32_t> none, seven = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_FALSE(fast.solve(none, 5));
    EXPECT_FALSE(fast.solve(seven, 5));
    EXPECT_FALSE(solver::solvePlain(seven, 5, Rules::board));
}

// Board rules reach values the classic rules cannot: truncating division and a difference of
// 0. Here 7 / 2 = 3 is the only way to 3 x 100.
TEST(Solve, TruncationOnlyUnderBoardRules) {
    solver::Solver fast;
    const std::vector<std::int32_t> nums = {7, 2, 100};
    auto board = fast.solve(nums, 300, {Rules::board});
    auto classic = fast.solve(nums, 300, {Rules::classic});
    ASSERT_TRUE(board && classic);
    EXPECT_TRUE(board->exact);
    EXPECT_EQ(board->moves.size(), 2u);
    EXPECT_FALSE(classic->exact);
}

struct SolutionCase {
    std::vector<std::int32_t> nums;
    std::int32_t target;
    std::vector<std::string> want;  // every distinct solution
};

TEST(DistinctSolutions, UpToOperandOrder) {
    const std::vector<SolutionCase> cases = {
        // 3 + 4 and 4 + 3 are one solution; 3 x 4 is not 7.
        {{3, 4}, 7, {"4 + 3"}},
        // Equal numbers in different places are the same calculation; grouping differs.
        {{2, 2, 5}, 9, {"2 + (5 + 2)", "5 + (2 + 2)", "5 + (2 x 2)"}},
        {{2, 3, 5}, 25, {"5 x (3 + 2)"}},
        // Subtracting 2 - 1 would give back the 1: padding, not another solution.
        {{2, 2, 5, 1},
         9,
         {"2 + (5 + 2)", "5 + (2 + 2)", "5 + (2 x 2)", "(5 x 2) - 1", "(1 + (5 x 2)) - 2", "1 + ((5 x 2) - 2)",
          "(5 - 2) x (2 + 1)"}},
        // A number equal to the target is a solution of no moves; x 1 only pads it.
        {{6, 1}, 6, {"6"}},
        {{6, 1}, 5, {"6 - 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.nums, c.target));
        auto got = solver::distinctSolutions(c.nums, c.target, Rules::board, 100);
        std::vector<std::string> want = c.want;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got.list, want);
        EXPECT_EQ(got.count, want.size());
        for (const auto& e : got.list) EXPECT_EQ(solver::evaluateExpression(e, Rules::board), c.target) << e;
    }
}

TEST(DistinctSolutions, EveryListedSolutionReachesTheTarget) {
    const std::vector<std::int32_t> nums = {2, 5, 7, 3, 9, 75};
    auto got = solver::distinctSolutions(nums, 812, Rules::board, 50);
    ASSERT_GT(got.count, 0u);
    for (const auto& e : got.list) {
        std::vector<std::int32_t> used;
        EXPECT_EQ(solver::evaluateExpression(e, Rules::board, &used), 812) << e;
        std::vector<std::int32_t> pool = nums;
        for (auto v : used) {
            auto it = std::find(pool.begin(), pool.end(), v);
            ASSERT_NE(it, pool.end()) << e;
            pool.erase(it);
        }
    }
}

TEST(Expressions, EvaluateAndReject) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> board, classic;
    };
    const std::vector<Case> cases = {
        {"75", 75, 75},
        {"(75 + 9) x 8", 672, 672},
        {"((9 - 2) x 5) + 3", 38, 38},
        {"7 / 2", 3, std::nullopt},
        {"(4 - 7) + 9", 9, std::nullopt},
        {"9 / (3 - 3)", std::nullopt, std::nullopt},
        {"46341 x 46341", std::nullopt, std::nullopt},
        {"(75 + 9) x 8 + 2", std::nullopt, std::nullopt},  // operands of a chain need parentheses
        {"(75)", std::nullopt, std::nullopt},
        {"75 +9", std::nullopt, std::nullopt},
        {"(75 + 9", std::nullopt, std::nullopt},
        {"75 + 9)", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"75 * 9", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(solver::evaluateExpression(c.text, Rules::board), c.board) << c.text;
        EXPECT_EQ(solver::evaluateExpression(c.text, Rules::classic), c.classic) << c.text;
    }
}

TEST(Replay, BoardUsesEveryValueOnce) {
    const std::vector<std::int32_t> nums = {2, 5, 7, 3, 9, 75};
    struct Case {
        std::vector<solver::Move> moves;
        std::optional<std::int32_t> want;
    };
    const std::vector<Case> cases = {
        {{{75, Op::add, 9, 84}, {84, Op::mul, 7, 588}}, 588},
        {{{4, Op::sub, 7, 0}}, std::nullopt},                          // 4 is not on the board
        {{{9, Op::sub, 75, 0}, {0, Op::add, 5, 5}}, 5},                // 0 is a usable number
        {{{75, Op::add, 9, 84}, {84, Op::add, 9, 93}}, std::nullopt},  // 9 used twice
        {{{75, Op::add, 9, 85}}, std::nullopt},                        // wrong written result
        {{{7, Op::div, 2, 3}, {3, Op::mul, 3, 9}}, 9},                 // the result 3 and the number 3
        {{{7, Op::div, 2, 3}, {3, Op::mul, 3, 9}, {3, Op::add, 1, 4}}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(solver::replayMoves(nums, c.moves, Rules::board), c.want);
}

}  // namespace
