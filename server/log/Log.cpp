#include "server/log/Log.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace server {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sink() {
    static LogSink s;
    return s;
}

int rank(std::string_view level) {
    if (level == "debug") return 0;
    if (level == "info") return 1;
    if (level == "warn") return 2;
    if (level == "error") return 3;
    return -1;
}

std::atomic<int> lowest{1};

}  // namespace

std::string isoTime(std::int64_t unixMs) {
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(unixMs % 1000));
    return text;
}

void logLine(std::string_view level, std::initializer_list<LogField> fields) {
    if (rank(level) < lowest.load(std::memory_order_relaxed)) return;
    nlohmann::ordered_json o;
    o["ts"] = isoTime(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    o["level"] = level;
    for (const auto& [k, v] : fields) std::visit([&o, key = k](const auto& value) { o[key] = value; }, v.value());
    // A text that is not UTF-8 is written with replacement characters rather than not at all.
    std::string line = o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
    } else {
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

void setLogSink(LogSink s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

bool setLogLevel(std::string_view level) {
    const int r = rank(level);
    if (r < 0) return false;
    lowest.store(r, std::memory_order_relaxed);
    return true;
}

}  // namespace server
