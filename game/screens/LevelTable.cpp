/*
 * Turns JSON text into a complete level table or an error message. Parsing stops at the first
 * problem, and the rows are moved into the result only after every check has passed, so a caller
 * never gets a partial table.
 */
#include "game/screens/LevelTable.hpp"

#include <nlohmann/json.hpp>

namespace screens {
namespace {

// Accepts whole numbers from lo to hi, both included. On failure it writes the error and leaves
// out untouched; index is the entry's position counted from 0.
bool readInt(const nlohmann::json& row, const char* key, int lo, int hi, int& out, std::string& error, int index) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer()) {
        error = "level entry " + std::to_string(index) + ": \"" + key + "\" is missing or not a whole number";
        return false;
    }
    // Read wide before the range test: 4294967297 cut to a 32-bit int would pass as 1.
    auto v = it->get<long long>();
    if (v < lo || v > hi) {
        error = "level entry " + std::to_string(index) + ": \"" + key + "\" = " + std::to_string(v) + " is outside " +
                std::to_string(lo) + ".." + std::to_string(hi);
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace

LevelTable parseLevelTable(std::string_view text) {
    LevelTable t;
    // With exceptions turned off, bad text gives a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        t.error = "the level table is not valid JSON";
        return t;
    }
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        t.error = "the level table has no \"levels\" array";
        return t;
    }
    const auto& arr = doc["levels"];
    std::vector<LevelRow> rows(kMapLevels);
    std::vector<bool> seen(kMapLevels, false);
    int index = 0;
    for (const auto& row : arr) {
        if (!row.is_object()) {
            t.error = "level entry " + std::to_string(index) + " is not an object";
            return t;
        }
        LevelRow r;
        // The chain stops at the first failure, keeping its message. LevelIndex is checked here,
        // which makes the subscripts below valid.
        if (!readInt(row, "LevelIndex", 1, kMapLevels, r.LevelIndex, t.error, index) ||
            !readInt(row, "soruSayısıInd", 1, 5, r.soruSayısıInd, t.error, index) ||
            !readInt(row, "süreInd", 1, 3600, r.süreInd, t.error, index) ||
            !readInt(row, "soruLevelIndex", 1, 1000000, r.soruLevelIndex, t.error, index))
            return t;
        if (seen[r.LevelIndex - 1]) {
            t.error = "level " + std::to_string(r.LevelIndex) + " appears twice";
            return t;
        }
        seen[r.LevelIndex - 1] = true;
        // Rows are placed by level, so entries may come in any order.
        rows[r.LevelIndex - 1] = r;
        ++index;
    }
    for (int i = 0; i < kMapLevels; ++i) {
        if (!seen[i]) {
            t.error = "level " + std::to_string(i + 1) + " is missing";
            return t;
        }
    }
    t.levels = std::move(rows);
    return t;
}

}  // namespace screens
