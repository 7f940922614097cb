#pragma once
// One structured line per event of interest: a JSON object with time, level, what happened and
// its fields. Callers never pass passwords, password hashes or session tokens.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace server {

using LogField = std::pair<std::string_view, std::string>;
using LogSink = std::function<void(const std::string& line)>;

void logLine(std::string_view level, std::initializer_list<LogField> fields);
// Replaces where lines go (default: standard error). An empty sink restores the default.
void setLogSink(LogSink sink);

}  // namespace server
