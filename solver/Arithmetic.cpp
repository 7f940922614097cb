/*
 * Writes a move as a line such as "8 x 7 = 56" and reads one back by consuming it from the left.
 * Parsing checks only the form, not the arithmetic: "7 + 1 = 9" is accepted.
 */
#include "solver/Arithmetic.hpp"

#include <charconv>

namespace solver {

std::string moveText(std::int32_t a, Op op, std::int32_t b, std::int32_t result) {
    std::string s = std::to_string(a);
    s += ' ';
    s += sign(op);
    s += ' ';
    s += std::to_string(b);
    s += " = ";
    s += std::to_string(result);
    return s;
}

namespace {

// Reads a decimal int32 (optional leading minus sign), advancing `s`.
bool readNumber(std::string_view& s, std::int32_t& out) {
    if (s.empty()) return false;
    if (s[0] == '+') return false;
    // Stops at the first character that is not a digit, and fails on a leading space or a value
    // outside int32.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc{}) return false;
    s.remove_prefix(static_cast<std::size_t>(p - s.data()));
    return true;
}

bool eat(std::string_view& s, std::string_view lit) {
    if (s.substr(0, lit.size()) != lit) return false;
    s.remove_prefix(lit.size());
    return true;
}

}  // namespace

std::optional<Move> parseMove(std::string_view line) {
    Move m;
    std::string_view s = line;
    if (!readNumber(s, m.a) || !eat(s, " ")) return std::nullopt;
    if (s.empty()) return std::nullopt;
    auto op = opFromSign(s.substr(0, 1));
    if (!op) return std::nullopt;
    m.op = *op;
    s.remove_prefix(1);
    if (!eat(s, " ") || !readNumber(s, m.b) || !eat(s, " = ") || !readNumber(s, m.result)) return std::nullopt;
    // Anything left after the result, even one space, makes the line invalid.
    if (!s.empty()) return std::nullopt;
    return m;
}

}  // namespace solver
