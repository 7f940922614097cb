#pragma once
// The one move rule of the numbers board, shared by the board (gameManager) and the solver.
//
// A move takes a first number, an operation and a second number:
//   +  sum                     -  first minus second
//   x  product                 /  first divided by second, truncated toward zero (7 / 2 = 3)
// The exact result is computed in 64 bits, then:
//   - a negative result becomes 0 (4 - 7 = 0);
//   - a division by 0 is refused: the move has no result and the board must not finish it;
//   - a result above INT32_MAX (a + or x that would overflow 32 bits) is refused the same
//     way. Refusing keeps every value on the board an exact, non-negative 32-bit number, so
//     the board and the solver can never disagree about a wrapped or saturated value.
// Puzzle numbers need not be in range for these rules to hold; negative operands are allowed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace solver {

// Operation codes as the board's operation buttons carry them.
enum class Op : std::uint8_t { add = 0, sub = 1, mul = 2, div = 3 };

inline constexpr Op kOps[4] = {Op::add, Op::sub, Op::mul, Op::div};

// The operation for a board code 0..3; none for any other code.
constexpr std::optional<Op> opFromCode(int code) {
    if (code < 0 || code > 3) return std::nullopt;
    return static_cast<Op>(code);
}

constexpr int code(Op op) { return static_cast<int>(op); }

// The sign the board writes for the operation: "+", "-", "x", "/".
constexpr std::string_view sign(Op op) {
    switch (op) {
        case Op::add:
            return "+";
        case Op::sub:
            return "-";
        case Op::mul:
            return "x";
        case Op::div:
            return "/";
    }
    return "";
}

// The operation written with sign s ("+", "-", "x", "/"); none otherwise.
constexpr std::optional<Op> opFromSign(std::string_view s) {
    for (Op op : kOps)
        if (s == sign(op)) return op;
    return std::nullopt;
}

// The board's move rule. No result when the move is refused (division by 0, or a result
// that does not fit a signed 32-bit number).
constexpr std::optional<std::int32_t> apply(Op op, std::int32_t a, std::int32_t b) {
    std::int64_t r = 0;
    const std::int64_t x = a, y = b;
    switch (op) {
        case Op::add:
            r = x + y;
            break;
        case Op::sub:
            r = x - y;
            break;
        case Op::mul:
            r = x * y;
            break;
        case Op::div:
            if (y == 0) return std::nullopt;
            r = x / y;  // C++ division truncates toward zero
            break;
    }
    if (r < 0) return 0;
    if (r > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

// One line of the solution panel: "8 x 7 = 56" (first number, sign, second number, "=",
// result, single spaces, numbers in decimal).
std::string moveText(std::int32_t a, Op op, std::int32_t b, std::int32_t result);

// A move line read back: its numbers, operation and written result.
struct Move {
    std::int32_t a = 0;
    Op op = Op::add;
    std::int32_t b = 0;
    std::int32_t result = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

// Reads a line written by moveText; none when it is not exactly that form.
std::optional<Move> parseMove(std::string_view line);

}  // namespace solver
