#pragma once
// The level table (assets/levels.json): for each of the 50 levels of the map, its puzzle count,
// its seconds for all puzzles together and its puzzle file.
#include <string>
#include <string_view>
#include <vector>

namespace screens {

struct LevelRow {
    int LevelIndex{0};
    int soruSayısıInd{0};
    int süreInd{0};
    int soruLevelIndex{0};
};

struct LevelTable {
    std::vector<LevelRow> levels;  // index = level - 1
    std::string error;             // why the text could not be used; levels is empty then
};

inline constexpr int kMapLevels = 50;

// Every level 1..50 exactly once, each with 1..5 puzzles, 1..3600 seconds and a file number >= 1.
LevelTable parseLevelTable(std::string_view json);

}  // namespace screens
