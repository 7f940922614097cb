#include "solver/Hint.hpp"

namespace solver {

std::optional<Hint> nextMove(Solver& solver, std::span<const std::int32_t> board, std::int32_t target) {
    if (board.size() < 2) return std::nullopt;
    // No reachable set: the search may stop at the first exact way, whose length is still the
    // shortest.
    const auto r = solver.solve(board, target, Options{Rules::board, false, true});
    if (!r || r->moves.empty()) return std::nullopt;
    Hint h;
    h.move = r->moves.front();
    h.closest = r->closest;
    h.distance = r->distance;
    h.movesLeft = static_cast<int>(r->moves.size());
    return h;
}

}  // namespace solver
