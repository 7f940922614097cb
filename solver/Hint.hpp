#pragma once
// The board's hint: the next move of a shortest way from the numbers still on the board to
// the target, or to the closest value when the target cannot be reached.
#include <cstdint>
#include <optional>
#include <span>

#include "solver/Solver.hpp"

namespace solver {

struct Hint {
    Move move;                 // the move to play next (its result under the board's rule)
    std::int32_t closest = 0;  // where the way leads
    std::int64_t distance = 0;
    int movesLeft = 0;  // moves of the way, this one included
};

// `board`: the numbers not used yet (puzzle numbers and results), at most six. None when no
// move is left (fewer than two numbers) or none gets closer than a number already there.
std::optional<Hint> nextMove(Solver& solver, std::span<const std::int32_t> board, std::int32_t target);

}  // namespace solver
