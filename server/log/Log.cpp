#include "server/log/Log.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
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

}  // namespace

void logLine(std::string_view level, std::initializer_list<LogField> fields) {
    nlohmann::ordered_json o;
    o["ts"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    o["level"] = level;
    for (const auto& [k, v] : fields) o[k] = v;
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

}  // namespace server
