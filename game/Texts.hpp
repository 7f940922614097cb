#pragma once
// The player's texts, in the screen's language: every one comes from that language's
// translation catalog (assets/text/<code>.po, read through the runtime's text resources, so the
// web player reads the same files). A screen's language is its sceneNo; kLanguages gives each
// one's catalog, and a value without a row reads as Turkish (the game's rule for sceneNo).
//
//   texts::text(rt, p.sceneNo, "duel.wonExact", {{"seconds", "12"}})
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Catalog.hpp"
#include "engine/Runtime.hpp"

namespace texts {

struct Language {
    int sceneNo;
    std::string_view code;  // the catalog file's name, the ISO 639-1 code
};
inline constexpr Language kLanguages[] = {{0, "tr"}, {1, "en"}, {2, "es"}};
inline constexpr std::string_view kSourceCode = "en";  // the language the catalogs' msgid are in

inline constexpr std::string_view code(int sceneNo) {
    for (const Language& l : kLanguages)
        if (l.sceneNo == sceneNo) return l.code;
    return kLanguages[0].code;
}

using Values = std::initializer_list<std::pair<std::string_view, std::string_view>>;

inline const engine::Catalog& catalog(engine::Runtime& rt, int sceneNo) { return rt.catalog(code(sceneNo)); }

inline std::string text(engine::Runtime& rt, int sceneNo, std::string_view key, Values values = {}) {
    return engine::fillIn(catalog(rt, sceneNo).text(key), values);
}

// The form for the count n ("1 level finished", "2 levels finished"); {n} is n unless values
// say otherwise.
inline std::string plural(engine::Runtime& rt, int sceneNo, std::string_view key, std::int64_t n, Values values = {}) {
    const std::string count = std::to_string(n);
    std::string once = engine::fillIn(catalog(rt, sceneNo).plural(key, n), values);
    return engine::fillIn(once, {{"n", count}});
}

}  // namespace texts
