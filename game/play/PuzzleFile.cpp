/*
 * Checks a parsed puzzle file before its numbers are read, and turns solution values into display
 * text. The check works from the outside in and returns at the first fault, so each step can rely
 * on the ones before it. It looks only at the numbers, so asText copes with missing or non-string
 * solution values itself.
 */
#include "game/play/PuzzleFile.hpp"

#include <array>
#include <cstdint>
#include <limits>

namespace puzzle_file {

std::string check(const nlohmann::json& file, int count) {
    if (file.is_discarded()) return "not JSON";
    if (!file.is_object()) return "not a JSON object";
    auto data = file.find("data");
    if (data == file.end() || !data->is_array()) return "no \"data\" array";
    // Extra entries pass unchecked: with count 10, a file of 12 is judged on its first ten.
    if (data->size() < static_cast<std::size_t>(count)) {
        return "holds " + std::to_string(data->size()) + " entries, needs at least " + std::to_string(count);
    }
    static constexpr std::array<const char*, 7> kNumbers{"r1", "r2", "r3", "r4", "r5", "r6", "rMain"};
    for (int i = 0; i < count; ++i) {
        const nlohmann::json& entry = (*data)[static_cast<std::size_t>(i)];
        const std::string where = "entry " + std::to_string(i);
        if (!entry.is_object()) return where + " is not an object";
        for (const char* key : kNumbers) {
            auto value = entry.find(key);
            if (value == entry.end()) return where + " has no \"" + key + "\"";
            if (!value->is_number_integer()) return where + ": \"" + key + "\" is not an integer";
            // Parsed non-negative integers are stored as unsigned 64-bit, so each kind is compared
            // in its own type. Read as signed, 18446744073709551615 would become -1 and pass.
            const bool fits = value->is_number_unsigned()
                                  ? value->get<std::uint64_t>() <=
                                        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                                  : value->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                        value->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
            if (!fits) return where + ": \"" + key + "\" is not a 32-bit integer";
        }
    }
    return {};
}

std::string asText(const nlohmann::json& entry, const char* key) {
    auto value = entry.find(key);
    if (value == entry.end() || value->is_null()) return {};
    if (value->is_string()) return value->get<std::string>();
    return value->dump();
}

}  // namespace puzzle_file
