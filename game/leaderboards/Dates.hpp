#pragma once
// Day strings of the daily boards: a UTC date-time written "yyyyMMdd".
#include <chrono>
#include <string>

namespace dates {

using DateTime = std::chrono::system_clock::time_point;

// Four-digit year, two-digit month, two-digit day of the UTC date of `t`.
std::string yyyyMMdd(DateTime t);
// `t` one day earlier.
DateTime dayBefore(DateTime t);

}  // namespace dates
