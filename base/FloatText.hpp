#pragma once
// Floating-point numbers to and from text, as std::to_chars / std::from_chars do it (shortest
// text that reads back to the same float; no leading '+' or spaces on reading). Some standard
// libraries (the WebAssembly toolchain's) delete the floating-point overloads; the portable
// versions below stand in for them there and are compiled everywhere so they can be checked
// against the standard ones.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace base {
namespace detail {

inline std::string shortestPortable(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    // The fewest significant digits that read back to the same float.
    char buf[48];
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string mantissa = s.substr(0, e);
    if (mantissa.size() > 1) mantissa.erase(1, 1);  // the decimal point
    const int n = static_cast<int>(mantissa.size());
    std::string fixed;
    if (exponent >= 0) {
        fixed = n <= exponent + 1
                    ? mantissa + std::string(std::size_t(exponent + 1 - n), '0')
                    : mantissa.substr(0, std::size_t(exponent + 1)) + "." + mantissa.substr(std::size_t(exponent + 1));
    } else {
        fixed = "0." + std::string(std::size_t(-exponent - 1), '0') + mantissa;
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    const std::string scientific = mantissa.substr(0, 1) + (n > 1 ? "." + mantissa.substr(1) : "") + exp;
    // The shorter of the two forms, the plain one on a tie.
    return (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
}

// Reads a float at the start of `text`; the count of characters read, 0 when there is none.
inline std::size_t parsePortable(std::string_view text, float& out) {
    if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0]))) return 0;
    std::string copy(text);
    // Decimal only: "0x1p3" reads as its "0", as from_chars reads it.
    const std::size_t digits = copy[0] == '-' ? 1 : 0;
    if (copy.size() > digits + 1 && copy[digits] == '0' && (copy[digits + 1] == 'x' || copy[digits + 1] == 'X'))
        copy.resize(digits + 1);
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(copy.c_str(), &end);
    const auto used = static_cast<std::size_t>(end - copy.c_str());
    if (used == 0 || errno == ERANGE) return 0;
    out = v;
    return used;
}

}  // namespace detail

inline std::string shortestText(float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char buffer[48];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc{}) return "0";
    return std::string(buffer, end);
#else
    return detail::shortestPortable(value);
#endif
}

// As std::from_chars: the count of characters read, 0 when `text` does not start with a number.
inline std::size_t parseFloat(std::string_view text, float& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} ? static_cast<std::size_t>(p - text.data()) : 0;
#else
    return detail::parsePortable(text, out);
#endif
}

}  // namespace base
