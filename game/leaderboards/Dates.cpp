#include "game/leaderboards/Dates.hpp"

#include <cstdio>

namespace dates {

std::string yyyyMMdd(DateTime t) {
    const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(t)};
    char out[16];
    std::snprintf(out, sizeof out, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return out;
}

DateTime dayBefore(DateTime t) { return t - std::chrono::days{1}; }

}  // namespace dates
