#pragma once
// The title bands of a player's overall points ("bp"), as the game shows them and the service
// stores them on the "basLed1" board: the band's name and number, from its lowest points up.

#include <array>
#include <cstdint>
#include <string_view>

namespace protocol {

struct TitleBand {
    std::int64_t from;  // the band's lowest points
    std::string_view name;
    int number;
};

inline constexpr std::array<TitleBand, 6> kTitleBands{{
    {500, "Varnik", 1},
    {1000, "Keltro", 2},
    {2000, "Mosund", 3},
    {5001, "Pirvale", 4},
    {10001, "Dranum", 5},
    {INT64_MIN, "Sulvek", 0},  // below the first band
}};

// The band the points fall in (below 500, negative ones too: "Sulvek", 0).
constexpr const TitleBand& titleBand(std::int64_t points) {
    for (std::size_t i = kTitleBands.size() - 1; i-- > 0;)
        if (points >= kTitleBands[i].from) return kTitleBands[i];
    return kTitleBands.back();
}

}  // namespace protocol
