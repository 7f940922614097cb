// The two first-screen routers and the sound switch.

#include <gtest/gtest.h>

#include "GameSaveFixture.hpp"
#include "engine/TestDriver.hpp"
#include "engine/Widgets.hpp"
#include "game/profile/SaveRecords.hpp"
#include "game/profile/SesiAcKapa.hpp"
#include "game/profile/ilkGirisManager.hpp"
#include "game/profile/languageHolder.hpp"

namespace {

using engine::Language;

class Routing : public GameSaveFixture {
protected:
    // Registers the start screen (holding the router `T`) and the screens it may load, each
    // with a marker object; loads the start screen and runs a few frames.
    template <class T>
    void startWith(Language system) {
        // Set before the start screen loads, because the router makes its choice when that screen
        // starts.
        rt().setSystemLanguage(std::make_unique<engine::FixedLanguage>(system));
        rt().screens().add("start", [](engine::Runtime& r) { r.createObject("router").addComponent<T>(); });
        // The builders run later, when a screen loads. They capture the pointer by value, and it
        // points to a string literal, so it is still valid then.
        for (const char* name : {"Giriş 3", "Giriş 4", "GirişMain", "GirişMainES", "GirişMainEN"})
            rt().screens().add(name, [name](engine::Runtime& r) { r.createObject(std::string("marker ") + name); });
        rt().loadScreen("start");
        // The router asks for its screen while the start screen is running; the extra frames let
        // that second load finish before a test looks at the current screen.
        engine::TestDriver(rt()).frames(3);
    }

    // Writes the file directly instead of using languageHolder, so a test can store any index,
    // including 7 or -1.
    void storeLanguage(int index) {
        save::Record r = save::makeRecord(saves::kLibraryName, saves::kSaveGiris, saves::kSaveGirisMembers);
        save::setMember(r, "langIndexS", std::int32_t{index});
        put(saves::kLanguageFile, r);
    }
};

TEST_F(Routing, LanguageHolderFollowsTheStoredChoiceThenTheSystem) {
    struct Case {
        std::optional<int> stored;  // nullopt: no language file
        Language system;
        const char* screen;
    };
    // The rows show the order of precedence. Stored 1 to 4 decide alone: "Giriş 3", "Giriş 4",
    // "GirişMainEN" and "GirişMainES". With no file, or with 0, 7 or -1, the system language
    // decides: Turkish gives "Giriş 3", the others listed give "Giriş 4".
    const std::vector<Case> cases = {
        {std::nullopt, Language::Turkish, "Giriş 3"},
        {std::nullopt, Language::English, "Giriş 4"},
        {std::nullopt, Language::Spanish, "Giriş 4"},
        {std::nullopt, Language::Unknown, "Giriş 4"},
        {2, Language::Turkish, "Giriş 4"},
        {2, Language::English, "Giriş 4"},
        {1, Language::English, "Giriş 3"},
        {1, Language::Spanish, "Giriş 3"},
        {0, Language::Turkish, "Giriş 3"},
        {0, Language::Other, "Giriş 4"},
        // An English or a Spanish choice comes back whatever the system (readers that know only
        // 1 and 2 take them as none chosen).
        {3, Language::Turkish, "GirişMainEN"},
        {3, Language::Spanish, "GirişMainEN"},
        {4, Language::Turkish, "GirişMainES"},
        {4, Language::English, "GirişMainES"},
        {7, Language::Turkish, "Giriş 3"},
        {7, Language::English, "Giriş 4"},
        {-1, Language::English, "Giriş 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " stored " + (c.stored ? std::to_string(*c.stored) : "none"));
        restart();
        // Save files outlive restart(), so the choice stored by the previous case has to be
        // removed, or a "no file" case would read it.
        std::filesystem::remove(path(saves::kLanguageFile));
        if (c.stored) storeLanguage(*c.stored);
        startWith<languageHolder>(c.system);
        EXPECT_EQ(rt().currentScreen(), c.screen);
        // The holder survives the load it asked for, with the stored index.
        auto holder = rt().findObjectOfType<languageHolder>();
        ASSERT_TRUE(holder);
        // The index is kept as stored even when it was not used for the choice: 7 stays 7 and -1
        // stays -1. Without a file it is 0.
        EXPECT_EQ(holder->langIndex, c.stored.value_or(0));
        // The marker is created by the screen's builder, so finding it proves that the screen was
        // built and not merely named as current.
        EXPECT_TRUE(rt().find(std::string("marker ") + c.screen));
    }
}

TEST_F(Routing, LanguageHolderTreatsACorruptFileAsNoChoice) {
    // Four bytes that are no valid record. The route is the one an English system gets without a
    // file, and the single log line tells the two situations apart.
    put(saves::kLanguageFile, std::vector<std::uint8_t>{0, 1, 2, 3});
    startWith<languageHolder>(Language::English);
    EXPECT_EQ(rt().currentScreen(), "Giriş 4");
    EXPECT_EQ(logs().count(std::string(saves::kLanguageFile)), 1u);
}

TEST_F(Routing, LanguageChoiceRoundTrips) {
    auto& holder = rt().createObject("holder").addComponent<languageHolder>();
    holder.langIndex = 1;
    holder.SaveİlkGiriş();
    auto record = recordOf(saves::kLanguageFile);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->className, saves::kSaveGiris);
    // Reset before the load, so the 1 checked below can only come from the file.
    holder.langIndex = 0;
    holder.LoadİlkGiriş();
    EXPECT_EQ(holder.langIndex, 1);
}

TEST_F(Routing, IlkGirisManagerSendsCatalanAndBasqueToSpanish) {
    // Neither language has a screen of its own here; both share the route of Language::Spanish.
    for (const Language system : {Language::Catalan, Language::Basque}) {
        restart();
        startWith<ilkGirişManager>(system);
        EXPECT_EQ(rt().currentScreen(), "GirişMainES");
    }
}

TEST_F(Routing, IlkGirisManagerRoutesBySystemLanguage) {
    struct Case {
        Language system;
        const char* screen;
    };
    // This router is tested on the system language alone, with no stored choice. Of these values
    // only Turkish and Spanish have their own screen, and the rest fall back to "GirişMainEN".
    const std::vector<Case> cases = {
        {Language::Turkish, "GirişMain"}, {Language::Spanish, "GirişMainES"}, {Language::English, "GirişMainEN"},
        {Language::Other, "GirişMainEN"}, {Language::Unknown, "GirişMainEN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        restart();
        startWith<ilkGirişManager>(c.system);
        EXPECT_EQ(rt().currentScreen(), c.screen);
    }
}

// ---------------------------------------------------------------------------------------------

class SoundSwitch : public GameSaveFixture {
protected:
    // Handles to the objects of one loaded screen. They are filled by the builder in build() and
    // belong to that load, so each test phase calls build() again after a restart.
    struct Screen {
        engine::Ref<SesiAçKapa> sw;
        engine::ObjectRef ses1, ses2, imageA, imageK;
    };
    // The switch with its two panels and two images, on a freshly loaded screen.
    Screen build() {
        Screen s;
        // The builder writes into the local s by reference, so it has to run before build()
        // returns; the loadScreen and the frames below see to that.
        rt().screens().add("sound", [&s](engine::Runtime& r) {
            auto& button = r.createObject("sesButton");
            auto& sw = button.addComponent<SesiAçKapa>();
            s.sw = sw;
            s.ses1 = r.createObject("ses1");
            s.ses2 = r.createObject("ses2");
            auto& a = button.createChild("imageA");
            auto& k = button.createChild("imageK");
            sw.ses1 = s.ses1;
            sw.ses2 = s.ses2;
            sw.imageA = a.addComponent<engine::Image>();
            sw.imageK = k.addComponent<engine::Image>();
            s.imageA = a;
            s.imageK = k;
        });
        rt().loadScreen("sound");
        // Gives the switch time to start, which is when it reads the stored state and applies it
        // to the volume, panels and images.
        engine::TestDriver(rt()).frames(2);
        return s;
    }
    // One flag drives the whole picture. On means volume 1 with ses1 and imageA active; off means
    // volume 0 with ses2 and imageK. Exactly one of each pair is active, so a half-applied change
    // fails.
    void expectState(const Screen& s, bool on) {
        EXPECT_EQ(s.sw->sess, on);
        EXPECT_EQ(rt().audioListener().volume, on ? 1.0f : 0.0f);
        EXPECT_EQ(s.ses1->activeSelf(), on);
        EXPECT_EQ(s.ses2->activeSelf(), !on);
        EXPECT_EQ(s.imageA->activeSelf(), on);
        EXPECT_EQ(s.imageK->activeSelf(), !on);
    }
};

TEST_F(SoundSwitch, FreshInstallationStartsWithTheSoundOn) {
    const Screen s = build();
    expectState(s, true);
    EXPECT_FALSE(exists(saves::kSoundFile));  // starting does not write
}

TEST_F(SoundSwitch, StateSurvivesARestart) {
    {
        const Screen s = build();
        // A click has to flip the state and also write it: the record is read right afterwards,
        // with no other save call in between.
        s.sw->Click();
        engine::TestDriver(rt()).frames(1);
        expectState(s, false);
        auto record = recordOf(saves::kSoundFile);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->className, saves::kSes);
    }
    restart();
    {
        const Screen s = build();
        expectState(s, false);  // starts muted with ses2 shown
        // This click has to replace the muted state in the file; otherwise the third start below
        // would come up silent.
        s.sw->Click();
        engine::TestDriver(rt()).frames(1);
        expectState(s, true);
    }
    restart();
    expectState(build(), true);
}

TEST_F(SoundSwitch, CorruptSoundFileMeansSoundOn) {
    put(saves::kSoundFile, std::vector<std::uint8_t>{0xFF, 0xFE});
    // Same result as with no file at all, so a damaged file cannot leave the game muted; the
    // difference is the one line in the log.
    expectState(build(), true);
    EXPECT_EQ(logs().count(std::string(saves::kSoundFile)), 1u);
}

}  // namespace
