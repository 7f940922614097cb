#include "solver/Hint.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver/Draw.hpp"

namespace {

using solver::Rules;

std::string describe(const std::vector<std::int32_t>& nums, std::int32_t target) {
    std::string s;
    for (auto v : nums) s += std::to_string(v) + " ";
    return s + "-> " + std::to_string(target);
}

// The board after a move: its two numbers gone, its result added. False if the move's numbers
// are not both on the board or its result is not the rule's.
bool play(std::vector<std::int32_t>& board, const solver::Move& m) {
    auto a = std::find(board.begin(), board.end(), m.a);
    if (a == board.end()) return false;
    board.erase(a);
    auto b = std::find(board.begin(), board.end(), m.b);
    if (b == board.end()) return false;
    board.erase(b);
    const auto r = solver::apply(m.op, m.a, m.b);
    if (!r || std::max<std::int32_t>(*r, 0) != m.result) return false;
    board.push_back(m.result);
    return true;
}

// The hint against the plain search: it leads as close as the board can get, in as few moves
// as the shortest way, and after it the shortest way is one move shorter and as close.
void checkHint(solver::Solver& fast, const std::vector<std::int32_t>& board, std::int32_t target) {
    SCOPED_TRACE(describe(board, target));
    const auto plain = solver::solvePlain(board, target, Rules::board);
    ASSERT_TRUE(plain);
    const auto hint = solver::nextMove(fast, board, target);
    if (plain->minMoves == 0) {  // a number on the board is as close as it gets
        EXPECT_FALSE(hint);
        return;
    }
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->distance, plain->distance);
    EXPECT_EQ(hint->movesLeft, plain->minMoves);
    std::vector<std::int32_t> after = board;
    ASSERT_TRUE(play(after, hint->move));
    const auto rest = solver::solvePlain(after, target, Rules::board);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->distance, plain->distance);
    EXPECT_EQ(rest->minMoves, plain->minMoves - 1);
}

}  // namespace

// Seeded draws, each played 0 to 3 random moves in (the board as a player may leave it: some
// numbers used, results among the rest, zeros from a negative difference included).
TEST(Hint, NextMoveIsOnAShortestWayFromPartlyPlayedBoards) {
    solver::Solver fast;
    solver::SplitMix mix(20261224);
    for (int i = 0; i < 400; ++i) {
        const auto p = solver::drawPuzzle(77, static_cast<std::uint64_t>(i));
        std::vector<std::int32_t> board(p.numbers.begin(), p.numbers.end());
        const int played = i % 4;
        for (int k = 0; k < played; ++k) {
            const auto x = static_cast<std::size_t>(mix.between(0, static_cast<std::int32_t>(board.size()) - 1));
            auto y = static_cast<std::size_t>(mix.between(0, static_cast<std::int32_t>(board.size()) - 2));
            if (y >= x) ++y;
            const auto op = static_cast<solver::Op>(mix.between(0, 3));
            const auto r = solver::apply(op, board[x], board[y]);
            if (!r) continue;  // refused (division by 0): the player's move did not happen
            const std::int32_t a = board[x], b = board[y];
            ASSERT_TRUE(play(board, solver::Move{a, op, b, std::max<std::int32_t>(*r, 0)}));
        }
        checkHint(fast, board, p.target);
        if (HasFailure()) return;
    }
}

TEST(Hint, EdgeBoards) {
    solver::Solver fast;
    struct Case {
        std::vector<std::int32_t> board;
        std::int32_t target;
    };
    const Case cases[] = {
        {{4, 5, 6, 7, 6, 23}, 138},  // one move: 23 x 6
        {{3, 7}, 1000},              // out of reach: the closest value, 21
        {{0, 9, 2}, 11},             // a zero left by a negative difference
        {{50, 2}, 25},               // division
        {{8, 1}, 8},                 // the target is on the board: no move gets closer
    };
    for (const auto& c : cases) checkHint(fast, c.board, c.target);
    const auto one = solver::nextMove(fast, std::vector<std::int32_t>{4, 5, 6, 7, 6, 23}, 138);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->move.result, 138);
    EXPECT_EQ(one->movesLeft, 1);
    EXPECT_FALSE(solver::nextMove(fast, std::vector<std::int32_t>{7}, 7));
    EXPECT_FALSE(solver::nextMove(fast, std::vector<std::int32_t>{}, 7));
}
