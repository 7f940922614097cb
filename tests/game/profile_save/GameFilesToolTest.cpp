// tebrun-save show on each of the six files the game writes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameSaveFixture.hpp"
#include "Process.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/SaveRecords.hpp"
#include "game/profile/SesiAcKapa.hpp"
#include "game/profile/languageHolder.hpp"

namespace {

using GameFiles = GameSaveFixture;

// Saves each file through the game's own components, then runs the tool as a separate process on
// one after another and checks its exit code and its JSON output.
TEST_F(GameFiles, ToolShowsEverySavedFile) {
    auto& obj = rt().createObject("player");
    auto& p = obj.addComponent<RegisterPlayer>();
    p.userNameKayıt = "ayşe";
    // This text must not turn up in what the tool prints for any of the six files.
    p.userNameSifre = "gizli";
    p.sonAd = "Ayşe";
    p.SaveKullanıcıAdı();
    p.SaveOtm();
    p.SaveReklam();
    p.SaveSonBaşarı();
    auto& sw = rt().createObject("switch").addComponent<SesiAçKapa>();
    sw.SaveSes();
    auto& holder = rt().createObject("holder").addComponent<languageHolder>();
    holder.langIndex = 2;
    holder.SaveİlkGiriş();

    struct Case {
        std::string_view file, type;
        std::size_t members;
    };
    // The four player files share one record type, so each lists all 42 members, whichever save
    // method wrote it. The other two types have a single member.
    const std::vector<Case> cases = {
        {saves::kCredentialsFile, saves::kSaveKull, 42},
        {saves::kSettingsFile, saves::kSaveKull, 42},
        {saves::kAdvertsFile, saves::kSaveKull, 42},
        {saves::kLastAchievementFile, saves::kSaveKull, 42},
        {saves::kSoundFile, saves::kSes, 1},
        {saves::kLanguageFile, saves::kSaveGiris, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = dir_.file("out"), err = dir_.file("err");
        // Standard output and error go to separate files, so that the JSON parses cleanly and a
        // failure can show the error text.
        ASSERT_EQ(testproc::run({TEBRUN_SAVE_TOOL, "show", path(c.file)}, out, err), 0) << testproc::readText(err);
        const std::string text = testproc::readText(out);
        EXPECT_EQ(text.find("gizli"), std::string::npos);
        const auto json = nlohmann::json::parse(text);
        EXPECT_EQ(json["type"], c.type);
        EXPECT_EQ(json["members"].size(), c.members);
    }
}

}  // namespace
