// The portable float <-> text stand-ins (used where the standard library deletes the float
// overloads of to_chars / from_chars) must write and read exactly what the standard ones do.
#include "base/FloatText.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string standard(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    EXPECT_EQ(ec, std::errc{});
    return std::string(buf, end);
}

TEST(FloatText, ShortestTextMatchesToChars) {
    const float cases[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -1.0f,
                           0.5f,
                           12.5f,
                           100.0f,
                           1000000.0f,
                           1e7f,
                           1.5e10f,
                           3e38f,
                           1e-3f,
                           1e-4f,
                           1e-5f,
                           0.1f,
                           0.2f,
                           0.3f,
                           1.0f / 3,
                           2.0f / 3,
                           123.456f,
                           99.99f,
                           65536.0f,
                           1e-38f,
                           1.17549435e-38f,
                           1e-45f,
                           16777216.0f,
                           16777217.0f,
                           5.5f,
                           27.0f,
                           0.075f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (float v : cases) EXPECT_EQ(base::detail::shortestPortable(v), standard(v)) << "value " << v;
}

TEST(FloatText, ParseMatchesFromChars) {
    const char* cases[] = {"26", "26.5", "-3", "0",  "1e3", "1.5e-2", ".5",    "5.",   "12px",   "abc",     "+4",
                           " 4", "",     "-",  "1e", "inf", "nan",    "1e999", "0x10", "-0x1p3", "3.25e+1", "\t1"};
    for (const char* text : cases) {
        const std::string_view t(text);
        float want = -7, got = -7;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), want);
        const std::size_t wantRead = ec == std::errc{} ? static_cast<std::size_t>(p - t.data()) : 0;
        const std::size_t read = base::detail::parsePortable(t, got);
        EXPECT_EQ(read, wantRead) << "text \"" << text << "\"";
        if (read > 0 && wantRead > 0) {
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << "text \"" << text << "\"";
            else
                EXPECT_EQ(got, want) << "text \"" << text << "\"";
        }
    }
}

}  // namespace
