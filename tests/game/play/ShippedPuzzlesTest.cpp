// The puzzle files and the level table that ship in assets/ as the round controller reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/play/GameType.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

const std::string kAssets = std::string(TEBRUN_SOURCE_DIR) + "/assets";

TEST(ShippedPuzzles, EveryFileInUseIsPlayedFromTheFileNotDrawn) {
    Screen s;
    s.rt.setTextResources(std::make_unique<engine::FileTextResources>(kAssets));
    s.player->gameType = GameType::kLevelPath;
    std::vector<int> files;
    for (int f = 1; f <= 9; ++f) files.push_back(f);
    for (int f = 11; f <= 60; ++f) files.push_back(f);
    for (int f : files) {
        SCOPED_TRACE(f);
        s.soal->levelNo = f;
        s.call(s.soal, &Soal::SoalBegin);
        s.drive.advance(0.1);
        EXPECT_FALSE(s.logs->contains("Puzzle file")) << "file " << f << " was refused";
        EXPECT_NE(Screen::text(s.player->çözümTexts[0]), "") << "a shipped puzzle has a solution";
        std::string last;
        for (auto& line : s.player->çözümTexts)
            if (!Screen::text(line).empty()) last = Screen::text(line);
        const std::string ending = "= " + Screen::text(s.board->mainNumber);
        EXPECT_TRUE(last.size() >= ending.size() &&
                    last.compare(last.size() - ending.size(), ending.size(), ending) == 0)
            << "the solution's last move reaches the target: " << last << " vs " << ending;
    }
}

TEST(ShippedPuzzles, TheLevelTableNamesAPuzzleFileForEveryLevelOfTheMap) {
    std::ifstream in(kAssets + "/levels.json");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const auto table = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(table.contains("levels"));
    ASSERT_EQ(table["levels"].size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) {
        const auto& l = table["levels"][i];
        EXPECT_EQ(l["LevelIndex"].get<int>(), static_cast<int>(i) + 1);
        EXPECT_GE(l["soruSayısıInd"].get<int>(), 1);
        EXPECT_GT(l["süreInd"].get<int>(), 0);
        EXPECT_EQ(l["soruLevelIndex"].get<int>(), static_cast<int>(i) + 11);
    }
}

}  // namespace
