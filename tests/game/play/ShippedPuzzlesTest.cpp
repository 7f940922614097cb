// The puzzle files that ship in assets/ as the round controller reads them (the level table is
// checked against its rule in tests/game/screens/LevelTableTest.cpp).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/play/GameType.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

// Resolved from the source tree at build time, so the test reads the real assets whatever
// directory it is run from.
const std::string kAssets = std::string(TEBRUN_SOURCE_DIR) + "/assets";

TEST(ShippedPuzzles, EveryFileInUseIsPlayedFromTheFileNotDrawn) {
    Screen s;
    s.rt.setTextResources(std::make_unique<engine::FileTextResources>(kAssets));
    s.player->gameType = GameType::kLevelPath;
    std::vector<int> files;
    // Files 1 to 9 and 11 to 60 are played; number 10 is skipped.
    for (int f = 1; f <= 9; ++f) files.push_back(f);
    for (int f = 11; f <= 60; ++f) files.push_back(f);
    for (int f : files) {
        SCOPED_TRACE(f);
        s.soal->levelNo = f;
        s.call(s.soal, &Soal::SoalBegin);
        s.drive.advance(0.1);
        // One Screen serves all the files and its log is not cleared here, so after a refusal the
        // later files report one too; look at the first trace.
        EXPECT_FALSE(s.logs->contains("Puzzle file")) << "file " << f << " was refused";
        EXPECT_NE(Screen::text(s.player->çözümTexts[0]), "") << "a shipped puzzle has a solution";
        std::string last;
        for (auto& line : s.player->çözümTexts)
            if (!Screen::text(line).empty()) last = Screen::text(line);
        // With target 72 the ending is "= 72", which "9 x 8 = 72" has and "= 172" does not.
        const std::string ending = "= " + Screen::text(s.board->mainNumber);
        // The size check comes first because the subtraction is unsigned and would wrap on a
        // shorter line.
        EXPECT_TRUE(last.size() >= ending.size() &&
                    last.compare(last.size() - ending.size(), ending.size(), ending) == 0)
            << "the solution's last move reaches the target: " << last << " vs " << ending;
    }
}

}  // namespace
