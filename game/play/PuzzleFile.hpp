#pragma once
// Checks of a parsed puzzle file, so that a broken file is reported once, by name and fault, and
// never read out of range: {"data": [{"r1".."r6", "rMain": integers, "s1".."s5": any, ...}, ...]}.
#include <string>

#include <nlohmann/json.hpp>

namespace puzzle_file {

// Empty when entries 0 .. count - 1 all carry 32-bit integer "r1" ... "r6" and "rMain";
// otherwise the first fault found, e.g. "holds 4 entries, needs at least 10" or
// "entry 3: \"r6\" is not an integer".
std::string check(const nlohmann::json& file, int count);

// A solution line as the solution panel shows it: a string as it is, any other value in JSON
// form, a missing key as the empty line (hidden).
std::string asText(const nlohmann::json& entry, const char* key);

}  // namespace puzzle_file
