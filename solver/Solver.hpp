#pragma once
// Puzzle solver: which values six board numbers can reach, and how.
//
// A value is reachable when some chain of board moves produces it, using each number at most
// once; the numbers themselves count as reachable (zero moves). The closest value to a target
// is the one with the smallest distance; among equally distant values the one needing fewer
// moves wins, then the smaller value. The moves returned are one shortest chain to it.
#include "solver/Arithmetic.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace solver {

// board: the board's own rule (negative difference 0, truncating division).
// classic: the classic numbers game, where a subtraction may not go below 0 and a division
// must be exact; such moves are refused instead.
enum class Rules : std::uint8_t { board, classic };

// The move rule under the given rules (board: exactly `apply`).
std::optional<std::int32_t> applyRules(Rules rules, Op op, std::int32_t a, std::int32_t b);

inline constexpr std::size_t kMaxNumbers = 6;

// A calculation as a tree: a leaf is a puzzle number; an inner node is one move, its left
// operand the first number of the move. The root is the last node.
struct Node {
    std::int32_t value = 0;
    Op op = Op::add;
    int left = -1;  // -1 for a leaf
    int right = -1;
    bool leaf() const { return left < 0; }
};
using Tree = std::vector<Node>;

// The moves of a tree in the order the board plays them (operands before the move).
std::vector<Move> movesOf(const Tree& tree);

// Recomputes every inner node's value with the rules; false if a move is refused.
bool evaluateTree(Tree& tree, Rules rules);

struct Result {
    bool exact = false;
    std::int32_t closest = 0;
    std::int64_t distance = 0;            // |target - closest|
    Tree tree;                            // one shortest calculation of `closest`
    std::vector<Move> moves;              // its moves
    std::vector<std::int32_t> reachable;  // every reachable value, ascending (when asked)
};

struct Options {
    Rules rules = Rules::board;
    bool reachable = true;  // fill Result::reachable; without it an exact hit ends the search
    bool moves = true;      // fill Result::moves
};

// The fast solver. Keeps its work buffers between calls: one instance per thread.
class Solver {
public:
    Solver();
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // 1 to 6 numbers; returns no result for an empty or longer list.
    std::optional<Result> solve(std::span<const std::int32_t> numbers, std::int32_t target,
                                const Options& options = {});

    struct Work;  // buffers, defined with the search

private:
    std::unique_ptr<Work> work_;
};

// A plain exhaustive search (every split, every ordered pair, every operation, no pruning).
// Slow; the reference the fast solver is checked against. `moves` holds only the count
// through `minMoves`.
struct PlainResult {
    bool exact = false;
    std::int32_t closest = 0;
    std::int64_t distance = 0;
    int minMoves = 0;  // moves of the shortest chain to `closest`
    std::vector<std::int32_t> reachable;
};
std::optional<PlainResult> solvePlain(std::span<const std::int32_t> numbers, std::int32_t target, Rules rules);

// Distinct calculations that reach the target exactly, written as expressions (see
// expressionText), counted up to the order of the two operands of + and x. A calculation
// that contains a move with result 0, or a move that gives back one of its own operands
// (x 1, / 1, + 0), is not counted: it only pads a shorter one. At most `limit` are listed;
// `count` is the full number (capped at `cap`).
struct Solutions {
    std::size_t count = 0;
    std::vector<std::string> list;
};
Solutions distinctSolutions(std::span<const std::int32_t> numbers, std::int32_t target, Rules rules, std::size_t limit,
                            std::size_t cap = 1000000);

// A calculation written on one line: numbers in decimal, the board's signs with one space on
// each side, every operand that is itself a calculation in parentheses:
// "(75 + 9) x 8", "((9 - 2) x 5) + 3". A lone number is written as itself.
std::string expressionText(const Tree& tree);

// Evaluates a line written as above with the given rules. `used` (optional) receives the
// numbers it contains, in order. No result for malformed text or a refused move.
std::optional<std::int32_t> evaluateExpression(std::string_view text, Rules rules,
                                               std::vector<std::int32_t>* used = nullptr);

// Replays move lines from the board numbers: every move must take two values present on the
// board (each puzzle number and each result used once), and its written result must be the
// rule's result. Returns the last result, or none if any move is not playable.
std::optional<std::int32_t> replayMoves(std::span<const std::int32_t> numbers, std::span<const Move> moves,
                                        Rules rules);

}  // namespace solver
