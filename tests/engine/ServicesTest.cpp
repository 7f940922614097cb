// Services and their defaults.

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "Fixture.hpp"
#include "tests/support/TempDir.hpp"

namespace enginetest {
namespace {

using namespace engine;
namespace fs = std::filesystem;

using support::TempDir;

// Checks the services a game reaches through the runtime: texts loaded by name, random ranges, the
// language taken from a locale name, and the in-memory log. The first three run as tables, where
// each row becomes its own named test and PrintTo keeps failure output down to that name. The
// fixture tests then install replacements in the runtime and read them back through it, often
// changing them through the reference the setter returned, which shows that both sides see the
// same state.
struct TextCase {
    const char* name;
    std::string resource;
    std::optional<std::string> text;
    const char* error;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class TextResourceTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextResourceTest, LoadsByNameInsideTextOnly) {
    TempDir dir;
    dir.write("text/1.json", "{\"data\":[1]}");
    // Same name with the other extension. The json file is preferred, so this text must not come
    // back for "1".
    dir.write("text/1.txt", "shadowed");
    dir.write("text/notes.txt", "plain");
    // Lies one level above the text folder, where "../secret" would reach it if the name were
    // simply joined to the path. The row therefore proves a refusal and not just a missing file.
    dir.write("secret.json", "outside");
    FileTextResources res(dir.path());
    std::string error;
    const auto text = res.load(GetParam().resource, &error);
    EXPECT_EQ(text, GetParam().text);
    if (!GetParam().text) {
        EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    }
}

// "99" is a well-formed name with no file behind it, so it reports "not found". Names with a
// separator, "..", or nothing in them are "refused".
INSTANTIATE_TEST_SUITE_P(Names, TextResourceTest,
                         ::testing::Values(TextCase{"jsonFirst", "1", "{\"data\":[1]}", ""},
                                           TextCase{"txtFallback", "notes", "plain", ""},
                                           TextCase{"missing", "99", std::nullopt, "not found"},
                                           TextCase{"parentDir", "../secret", std::nullopt, "refused"},
                                           TextCase{"slash", "a/b", std::nullopt, "refused"},
                                           TextCase{"backslash", "a\\b", std::nullopt, "refused"},
                                           TextCase{"dots", "..", std::nullopt, "refused"},
                                           TextCase{"empty", "", std::nullopt, "refused"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
    const char* name;
    int min;
    // Not part of the range itself: 5 and 6 leave 5 as the one possible draw.
    int maxExclusive;
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class RandomRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRangeTest, StaysInsideTheHalfOpenRangeAndCoversIt) {
    // The fixed seed repeats the same draws on each run, so the coverage check cannot fail now and
    // then. The widest row, 20 to 98, has 79 values for the 2000 draws.
    SeededRandom random(42);
    const RangeCase& c = GetParam();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.range(c.min, c.maxExclusive);
        ASSERT_GE(v, c.min);
        ASSERT_LT(v, c.maxExclusive);
        seen.insert(v);
    }
    // With the bounds checked on each draw, the count alone proves full coverage: -3 to 2 gives 2
    // - (-3) = 5 values, -3 up to 1.
    EXPECT_EQ(static_cast<int>(seen.size()), c.maxExclusive - c.min);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomRangeTest,
                         ::testing::Values(RangeCase{"smallNumbers", 1, 10}, RangeCase{"bigNumber", 20, 99},
                                           RangeCase{"single", 5, 6}, RangeCase{"negative", -3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SeededRandom, TheSameSeedGivesTheSameDrawsAndAnEmptyRangeGivesMin) {
    SeededRandom a(7), b(7), c(8);
    std::vector<int> da, db, dc;
    for (int i = 0; i < 20; ++i) {
        da.push_back(a.range(110, 1000));
        db.push_back(b.range(110, 1000));
        dc.push_back(c.range(110, 1000));
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    EXPECT_EQ(a.range(9, 9), 9);
    // A reversed range is treated like an empty one, although its width would be 3 - 9 = -6.
    EXPECT_EQ(a.range(9, 3), 9);
    const float f = a.range(0.5f, 1.5f);
    EXPECT_GE(f, 0.5f);
    EXPECT_LT(f, 1.5f);
}

struct LocaleCase {
    const char* locale;
    Language language;
    friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.locale; }
};

// "tr_TR.UTF-8" -> "tr_TR_UTF_8": test names take letters, digits and '_' only.
std::string localeTestName(const ::testing::TestParamInfo<LocaleCase>& info) {
    std::string name = info.param.locale;
    // isalnum is only defined for values an unsigned char can hold (or EOF), and a plain char may
    // be negative, hence the cast.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, MapsLocaleNames) {
    EXPECT_EQ(EnvironmentLanguage::fromLocaleName(GetParam().locale), GetParam().language);
}

// The part before the underscore decides, not the country: "ca_ES" is Catalan and "eu_ES" Basque,
// though both name Spain. "de_DE" names a language outside the list and gives Other, while "C" and
// "POSIX" name none and give Unknown. "TR_tr" shows that case does not matter.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTest,
    ::testing::Values(LocaleCase{"tr_TR.UTF-8", Language::Turkish}, LocaleCase{"en_US.UTF-8", Language::English},
                      LocaleCase{"es", Language::Spanish}, LocaleCase{"ca_ES.UTF-8", Language::Catalan},
                      LocaleCase{"eu_ES", Language::Basque}, LocaleCase{"de_DE", Language::Other},
                      LocaleCase{"C", Language::Unknown}, LocaleCase{"C.UTF-8", Language::Unknown},
                      LocaleCase{"TR_tr", Language::Turkish}, LocaleCase{"POSIX", Language::Unknown}),
    localeTestName);

TEST_F(EngineFixture, ServicesAreReplaceableAndReachedThroughTheRuntime) {
    // Puzzle texts: what the installed service holds, the latest put of a name winning.
    auto& text = rt.setTextResources(std::make_unique<MemoryTextResources>());
    text.put("5", "{}");
    text.put("5", "{\"data\":[]}");
    EXPECT_EQ(rt.textResources().load("5"), std::optional<std::string>("{\"data\":[]}"));
    EXPECT_EQ(rt.textResources().load("6"), std::nullopt);

    auto& lang = rt.setSystemLanguage(std::make_unique<FixedLanguage>(Language::Spanish));
    EXPECT_EQ(rt.systemLanguage().language(), Language::Spanish);
    lang.set(Language::Turkish);
    EXPECT_EQ(rt.systemLanguage().language(), Language::Turkish);

    auto& links = rt.setLinkOpener(std::make_unique<RecordingLinkOpener>());
    rt.openLink("https://example.invalid/store");
    EXPECT_EQ(links.opened(), std::vector<std::string>{"https://example.invalid/store"});

    auto& app = rt.setAppControl(std::make_unique<RecordingAppControl>());
    EXPECT_FALSE(app.quitRequested());
    rt.quit();
    EXPECT_TRUE(app.quitRequested());

    auto& clock = rt.setClock(std::make_unique<FixedClock>(std::chrono::sys_days{std::chrono::year{2024} / 3 / 1}));
    // 25 hours after midnight on 1 March is 01:00 on 2 March; the floor to whole days drops the
    // hour.
    clock.advance(std::chrono::hours(25));
    EXPECT_EQ(std::chrono::floor<std::chrono::days>(rt.clock().nowUtc()),
              std::chrono::sys_days{std::chrono::year{2024} / 3 / 2});

    rt.setDataFolder(std::make_unique<FixedDataFolder>("/data/x"));
    EXPECT_EQ(rt.dataFolder().path() + "/tamrevoska.gd", "/data/x/tamrevoska.gd");

    rt.setRandom(std::make_unique<SeededRandom>(3));
    // A twin with the same seed supplies the expected value, which holds only while both have made
    // the same number of draws.
    SeededRandom same(3);
    EXPECT_EQ(rt.random().range(0, 1000), same.range(0, 1000));
}

TEST_F(EngineFixture, ANullServiceIsRefusedAndTheOldOneKept) {
    EXPECT_THROW(rt.setRandom(std::unique_ptr<SeededRandom>{}), std::invalid_argument);
    // The range 4 to 5 holds only 4, so the check needs no knowledge of the kept service's seed.
    // It shows that a working service is still there after the throw.
    EXPECT_EQ(rt.random().range(4, 5), 4);
}

TEST(MemoryLogSink, KeepsTheLatestLines) {
    // Room for three lines: the fourth write pushes out "a", the oldest.
    MemoryLogSink sink(false, 3);
    for (const char* l : {"a", "b", "c", "d"}) sink.write(LogLevel::Info, l);
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_FALSE(sink.contains("a"));
}

}  // namespace
}  // namespace enginetest
