#pragma once
// One structured line per event of interest: a JSON object with its time (ISO 8601, UTC, to the
// millisecond), level, what happened and its fields, numbers as JSON numbers. Callers never pass
// passwords, password hashes or session tokens.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace server {

class LogValue {
public:
    LogValue(std::string text) : value_(std::move(text)) {}         // NOLINT: implicit by design
    LogValue(const char* text) : value_(std::string(text)) {}       // NOLINT
    LogValue(std::string_view text) : value_(std::string(text)) {}  // NOLINT
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) LogValue(T number) {  // NOLINT
        if constexpr (std::is_signed_v<T>)
            value_ = static_cast<std::int64_t>(number);
        else
            value_ = static_cast<std::uint64_t>(number);
    }
    LogValue(double number) : value_(number) {}  // NOLINT
    LogValue(bool flag) : value_(flag) {}        // NOLINT

    const auto& value() const { return value_; }

private:
    std::variant<std::string, std::int64_t, std::uint64_t, double, bool> value_;
};

using LogField = std::pair<std::string_view, LogValue>;
using LogSink = std::function<void(const std::string& line)>;

// "debug", "info", "warn" or "error".
void logLine(std::string_view level, std::initializer_list<LogField> fields);
// Replaces where lines go (default: standard error). An empty sink restores the default.
void setLogSink(LogSink sink);
// Lines below `level` ("debug", "info", "warn", "error") are dropped; false for another word.
bool setLogLevel(std::string_view level);

// "2027-01-05T04:39:29.123Z"
std::string isoTime(std::int64_t unixMs);

}  // namespace server
