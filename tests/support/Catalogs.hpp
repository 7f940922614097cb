#pragma once
// The shipped translation catalogs, for tests that give the runtime texts of their own: screens
// and components read every player-visible text from them.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/Catalog.hpp"
#include "engine/Services.hpp"
#include "game/Texts.hpp"

namespace test {

inline std::string shippedCatalog(std::string_view code) {
    std::ifstream in(std::string(TEBRUN_SOURCE_DIR) + "/assets/text/" + std::string(code) + ".po", std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    return body.str();
}

inline void putShippedCatalogs(engine::MemoryTextResources& texts) {
    for (const texts::Language& l : texts::kLanguages) texts.put(std::string(l.code), shippedCatalog(l.code));
}

}  // namespace test

namespace test {

// A text of a shipped catalog, as a screen in that language shows it: shipped("tr", "advert.skip").
inline std::string shipped(std::string_view code, std::string_view key) {
    static std::map<std::string, engine::Catalog, std::less<>> parsed;
    auto it = parsed.find(code);
    if (it == parsed.end()) {
        auto cat = engine::Catalog::parse(shippedCatalog(code));
        it = parsed.emplace(std::string(code), cat ? std::move(cat).value() : engine::Catalog{}).first;
    }
    return std::string(it->second.text(key));
}

}  // namespace test
