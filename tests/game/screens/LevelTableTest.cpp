#include "game/screens/LevelTable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using screens::parseLevelTable;

namespace {

std::string table(int count, const std::string& extra = "") {
    std::string s = "{\"levels\":[";
    for (int l = 1; l <= count; ++l) {
        if (l > 1) s += ",";
        s += "{\"LevelIndex\":" + std::to_string(l) +
             ",\"soruSayısıInd\":2,\"süreInd\":90,\"soruLevelIndex\":" + std::to_string(10 + l) + "}";
    }
    return s + extra + "]}";
}

}  // namespace

// The shipped table against its own rule: level L has 1 + (L - 1) / 10 puzzles, and
// puzzles x (90 - round(40 (L - 1) / 49)) seconds for all of them (90 s a puzzle at level 1, 50 s
// at level 50), from puzzle file 10 + L, which ships.
TEST(LevelTable, TheShippedTableFollowsItsRule) {
    const std::string assets = std::string(TEBRUN_SOURCE_DIR) + "/assets";
    std::ifstream in(assets + "/levels.json");
    ASSERT_TRUE(in.good());
    std::stringstream ss;
    ss << in.rdbuf();
    auto t = parseLevelTable(ss.str());
    ASSERT_TRUE(t.error.empty()) << t.error;
    ASSERT_EQ(t.levels.size(), 50u);
    for (int L = 1; L <= 50; ++L) {
        SCOPED_TRACE("level " + std::to_string(L));
        const screens::LevelRow& row = t.levels[static_cast<std::size_t>(L - 1)];
        const int puzzles = 1 + (L - 1) / 10;
        const int perPuzzle = 90 - static_cast<int>(std::lround(40.0 * (L - 1) / 49.0));
        EXPECT_EQ(row.LevelIndex, L);
        EXPECT_EQ(row.soruSayısıInd, puzzles);
        EXPECT_EQ(row.süreInd, puzzles * perPuzzle);
        EXPECT_EQ(row.soruLevelIndex, 10 + L);
        EXPECT_TRUE(std::filesystem::exists(assets + "/text/" + std::to_string(row.soruLevelIndex) + ".json"));
    }
    EXPECT_EQ(t.levels[0].süreInd, 90);
    EXPECT_EQ(t.levels[49].süreInd, 5 * 50);
}

TEST(LevelTable, RowsAreIndexedByLevelWhateverTheOrder) {
    std::string s = "{\"levels\":[";
    for (int l = 50; l >= 1; --l) {
        s += "{\"LevelIndex\":" + std::to_string(l) + ",\"soruSayısıInd\":" + std::to_string(1 + l % 5) +
             ",\"süreInd\":" + std::to_string(30 + l) + ",\"soruLevelIndex\":" + std::to_string(10 + l) + "}";
        if (l > 1) s += ",";
    }
    auto t = parseLevelTable(s + "]}");
    ASSERT_TRUE(t.error.empty()) << t.error;
    EXPECT_EQ(t.levels[6].LevelIndex, 7);
    EXPECT_EQ(t.levels[6].soruSayısıInd, 3);
    EXPECT_EQ(t.levels[6].süreInd, 37);
    EXPECT_EQ(t.levels[6].soruLevelIndex, 17);
}

TEST(LevelTable, ABrokenTableIsRefusedWithItsReason) {
    struct Case {
        std::string json;
        std::string error;
    } cases[] = {
        {"{\"levels\":[", "the level table is not valid JSON"},
        {"[]", "the level table has no \"levels\" array"},
        {table(49), "level 50 is missing"},
        {table(50, ",{\"LevelIndex\":3,\"soruSayısıInd\":1,\"süreInd\":9,\"soruLevelIndex\":13}"),
         "level 3 appears twice"},
        {"{\"levels\":[{\"LevelIndex\":1,\"soruSayısıInd\":\"2\",\"süreInd\":9,\"soruLevelIndex\":11}]}",
         "level entry 0: \"soruSayısıInd\" is missing or not a whole number"},
        {"{\"levels\":[{\"LevelIndex\":1,\"soruSayısıInd\":2,\"süreInd\":0,\"soruLevelIndex\":11}]}",
         "level entry 0: \"süreInd\" = 0 is outside 1..3600"},
        {"{\"levels\":[{\"LevelIndex\":51,\"soruSayısıInd\":2,\"süreInd\":9,\"soruLevelIndex\":11}]}",
         "level entry 0: \"LevelIndex\" = 51 is outside 1..50"},
        {"{\"levels\":[7]}", "level entry 0 is not an object"},
    };
    for (const auto& c : cases) {
        auto t = parseLevelTable(c.json);
        EXPECT_EQ(t.error, c.error) << c.json;
        EXPECT_TRUE(t.levels.empty());
    }
}
