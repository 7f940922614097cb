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
    if (data->size() < static_cast<std::size_t>(count)) {
        return "holds " + std::to_string(data->size()) + " entries, needs at least " + std::to_string(count);
    }
    static constexpr std::array<const char*, 7> kSayılar{"r1", "r2", "r3", "r4", "r5", "r6", "rMain"};
    for (int i = 0; i < count; ++i) {
        const nlohmann::json& giriş = (*data)[static_cast<std::size_t>(i)];
        const std::string yer = "entry " + std::to_string(i);
        if (!giriş.is_object()) return yer + " is not an object";
        for (const char* anahtar : kSayılar) {
            auto değer = giriş.find(anahtar);
            if (değer == giriş.end()) return yer + " has no \"" + anahtar + "\"";
            if (!değer->is_number_integer()) return yer + ": \"" + anahtar + "\" is not an integer";
            const bool sığar = değer->is_number_unsigned()
                                   ? değer->get<std::uint64_t>() <=
                                         static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                                   : değer->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                         değer->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
            if (!sığar) return yer + ": \"" + anahtar + "\" is not a 32-bit integer";
        }
    }
    return {};
}

std::string asText(const nlohmann::json& entry, const char* key) {
    auto değer = entry.find(key);
    if (değer == entry.end() || değer->is_null()) return {};
    if (değer->is_string()) return değer->get<std::string>();
    return değer->dump();
}

}  // namespace puzzle_file
