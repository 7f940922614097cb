#include "solver/Arithmetic.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using solver::Op;

struct Case {
    Op op;
    std::int32_t a, b;
    std::optional<std::int32_t> want;
};

TEST(Arithmetic, MoveRule) {
    const std::vector<Case> cases = {
        {Op::add, 75, 9, 84},
        {Op::sub, 9, 9, 0},  // equal numbers: 0, still a usable number
        {Op::sub, 4, 7, 0},  // negative difference becomes 0
        {Op::sub, 98, 3, 95},
        {Op::mul, 8, 7, 56},
        {Op::div, 7, 2, 3},  // remainder dropped
        {Op::div, 3, 7, 0},
        {Op::div, 8, 3, 2},
        {Op::div, 2, 9, 0},
        {Op::div, 5, 0, std::nullopt},  // division by 0 refused
        {Op::div, 0, 0, std::nullopt},
        {Op::div, 0, 5, 0},
        {Op::mul, 46341, 46341, std::nullopt},  // 2147488281 does not fit
        {Op::mul, 46340, 46340, 2147395600},
        {Op::mul, 65536, 32767, 2147418112},
        {Op::mul, 65536, 32768, std::nullopt},  // exactly 2^31
        {Op::add, INT32_MAX, 0, INT32_MAX},
        {Op::add, INT32_MAX, 1, std::nullopt},
        {Op::add, 2000000000, 2000000000, std::nullopt},
        {Op::sub, INT32_MAX, -1, std::nullopt},  // odd file numbers: exact result too large
        {Op::sub, INT32_MIN, 1, 0},              // exact result negative: 0, no wrap
        {Op::div, INT32_MIN, -1, std::nullopt},  // 2^31
        {Op::div, -7, 2, 0},                     // -3 after truncation, then raised to 0
        {Op::mul, -3, 5, 0},
        {Op::mul, -3, -5, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::string(solver::sign(c.op)) + " " + std::to_string(c.b));
        EXPECT_EQ(solver::apply(c.op, c.a, c.b), c.want);
    }
}

TEST(Arithmetic, CodesAndSigns) {
    const std::vector<std::pair<int, std::string>> table = {{0, "+"}, {1, "-"}, {2, "x"}, {3, "/"}};
    for (const auto& [c, s] : table) {
        auto op = solver::opFromCode(c);
        ASSERT_TRUE(op.has_value()) << c;
        EXPECT_EQ(solver::sign(*op), s);
        EXPECT_EQ(solver::code(*op), c);
        EXPECT_EQ(solver::opFromSign(s), op);
    }
    for (int bad : {-1, 4, 99}) EXPECT_FALSE(solver::opFromCode(bad).has_value()) << bad;
    for (const char* bad : {"*", "", "X", "÷", "++"}) EXPECT_FALSE(solver::opFromSign(bad)) << bad;
}

TEST(Arithmetic, MoveTextRoundTrips) {
    const std::vector<solver::Move> moves = {
        {8, Op::mul, 7, 56}, {75, Op::add, 9, 84}, {4, Op::sub, 7, 0}, {812, Op::div, 2, 406}};
    EXPECT_EQ(solver::moveText(8, Op::mul, 7, 56), "8 x 7 = 56");
    EXPECT_EQ(solver::moveText(4, Op::sub, 7, 0), "4 - 7 = 0");
    for (const auto& m : moves) {
        std::string line = solver::moveText(m.a, m.op, m.b, m.result);
        EXPECT_EQ(solver::parseMove(line), m) << line;
    }
}

TEST(Arithmetic, MalformedMoveLinesRejected) {
    for (const char* line : {"", "8 x 7", "8 x 7 = ", "8 * 7 = 56", "8x7=56", "8 x 7 = 56 ", " 8 x 7 = 56",
                             "8  x 7 = 56", "a x 7 = 56", "8 x 7 = 5b", "99999999999 + 1 = 0", "+8 x 7 = 56"}) {
        EXPECT_FALSE(solver::parseMove(line).has_value()) << '"' << line << '"';
    }
}

}  // namespace
