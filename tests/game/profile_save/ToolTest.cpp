// tebrun-save show FILE, run as a program.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Process.hpp"
#include "game/profile/SaveRecords.hpp"
#include "platform/save/Files.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using support::TempDir;

using save::Record;
using Bytes = std::vector<std::uint8_t>;

struct Output {
    int status;
    std::string out, err;
};

Output show(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv{TEBRUN_SAVE_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = testproc::run(argv, dir.file("out"), dir.file("err"));
    return {status, testproc::readText(dir.file("out")), testproc::readText(dir.file("err"))};
}

std::string write(const TempDir& dir, const std::string& name, const Record& r) {
    auto bytes = save::encode(r);
    EXPECT_TRUE(bytes.ok());
    EXPECT_TRUE(save::writeFileAtomic(dir.file(name), bytes.value()).ok());
    return dir.file(name);
}

std::optional<std::string> str(std::string s) { return std::optional<std::string>(std::move(s)); }

TEST(SaveTool, ShowsEveryMemberOfEachRecordType) {
    TempDir dir;
    Record saveKull = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    save::setMember(saveKull, "sonAds", str("Gülşen Ağaoğlu"));
    save::setMember(saveKull, "PuanlaReklamSayaçS", std::int32_t{4});
    save::setMember(saveKull, "sess", 0.1f);
    save::setMember(saveKull, "otmGirs", true);
    Record ses = save::makeRecord(saves::kLibraryName, saves::kSes, saves::kSesMembers);
    save::setMember(ses, "sesss", true);
    Record saveGiris = save::makeRecord(saves::kLibraryName, saves::kSaveGiris, saves::kSaveGirisMembers);
    save::setMember(saveGiris, "langIndexS", std::int32_t{2});

    struct Expect {
        std::string member, type;
        nlohmann::json value;
    };
    struct Case {
        Record record;
        std::vector<Expect> expect;
    };
    const std::vector<Case> cases = {
        {saveKull,
         {{"kullaniciAdi", "String", nullptr},
          {"sonAds", "String", "Gülşen Ağaoğlu"},
          {"PuanlaReklamSayaçS", "Int32", 4},
          {"sess", "Single", 0.1},
          {"otmGirs", "Boolean", true},
          {"giriş2xpS", "Boolean", false}}},
        {ses, {{"sesss", "Boolean", true}}},
        {saveGiris, {{"langIndexS", "Int32", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.className);
        const auto result = show(dir, {"show", write(dir, "r.gd", c.record)});
        ASSERT_EQ(result.status, 0) << result.err;
        const auto json = nlohmann::json::parse(result.out);
        EXPECT_EQ(json["type"], c.record.className);
        EXPECT_EQ(json["library"], saves::kLibraryName);
        ASSERT_EQ(json["members"].size(), c.record.members.size());
        for (std::size_t i = 0; i < c.record.members.size(); ++i)
            EXPECT_EQ(json["members"][i]["name"], c.record.members[i].name);
        for (const auto& e : c.expect) {
            SCOPED_TRACE(e.member);
            auto m = std::find_if(json["members"].begin(), json["members"].end(),
                                  [&](const auto& j) { return j["name"] == e.member; });
            ASSERT_NE(m, json["members"].end());
            EXPECT_EQ((*m)["type"], e.type);
            EXPECT_EQ((*m)["value"], e.value);
        }
    }
}

TEST(SaveTool, NeverPrintsAClearPassword) {
    TempDir dir;
    Record saveKull = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    save::setMember(saveKull, "kullaniciAdi", str("ayşe"));
    save::setMember(saveKull, "sifre", str("gizli-parola"));
    const auto result = show(dir, {"show", write(dir, "k.gd", saveKull)});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("gizli-parola"), std::string::npos);
    EXPECT_NE(result.out.find("ayşe"), std::string::npos);
}

TEST(SaveTool, RefusesWhatIsNotARecord) {
    TempDir dir;
    Record ses = save::makeRecord(saves::kLibraryName, saves::kSes, saves::kSesMembers);
    auto good = save::encode(ses);
    ASSERT_TRUE(good.ok());
    struct Case {
        const char* what;
        Bytes bytes;
        bool create;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"text file", Bytes{'{', '"', 'a', '"', ':', '1', '}'}, true, "is not a save record"},
        {"empty file", Bytes{}, true, "is not a save record"},
        {"truncated record", Bytes(good.value().begin(), good.value().end() - 3), true, "truncated"},
        {"missing file", Bytes{}, false, "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(std::string("bad-") + (c.create ? "made" : "absent"));
        std::filesystem::remove(path);
        if (c.create) {
            ASSERT_TRUE(save::writeFileAtomic(path, c.bytes).ok());
        }
        const auto result = show(dir, {"show", path});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

TEST(SaveTool, WrongArgumentsPrintUsage) {
    TempDir dir;
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"show"}, {"dump", "x"}, {"show", "a", "b"}}) {
        const auto result = show(dir, args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("Usage: "), std::string::npos) << result.err;
    }
}

}  // namespace
