// The main screen as the player gets it: built through the screen registry, its controls pressed.
#include "game/screens/MainScreen.hpp"
#include "tests/support/Catalogs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/languageHolder.hpp"
#include "game/screens/Screens.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using screens::Lang;

// The first screen on a Turkish system with a fresh data folder: it routes to the Turkish main
// screen. Every build of a main screen is counted by language.
struct FirstScreen {
    support::TempDir own{"screens"};
    engine::Runtime rt;
    engine::TestDriver drive{rt, 0.02};
    screens::Config config;
    int builds[3] = {0, 0, 0};

    // A fresh data folder, or `folder` (a restart of the game on it), on a system in `system`.
    explicit FirstScreen(const std::string& folder = {}, engine::Language system = engine::Language::Turkish) {
        rt.setLogSink(std::make_unique<engine::MemoryLogSink>());
        test::putShippedCatalogs(rt.setTextResources(std::make_unique<engine::MemoryTextResources>()));
        rt.setDataFolder(std::make_unique<engine::FixedDataFolder>(folder.empty() ? own.path() : folder));
        rt.setSystemLanguage(std::make_unique<engine::FixedLanguage>(system));
        config.levels = screens::builtInLevelTable();
        screens::registerScreens(rt, config);
        for (Lang lang : {Lang::Tr, Lang::En, Lang::Es})
            rt.screens().add(screens::mainScreenName(lang), [this, lang](engine::Runtime& r) {
                ++builds[static_cast<int>(lang)];
                screens::buildMainScreen(r, lang, config);
            });
        rt.loadScreen(screens::kFirstScreen);
        drive.frames(3);
    }

    // A player's press, then the frame at whose end a requested screen load happens.
    void press(const std::string& path) {
        engine::ObjectRef o = rt.findAnywhere(path);
        ASSERT_TRUE(o) << path;
        o->getComponent<engine::Button>()->click();
        drive.frames(1);
    }
    int storedChoice() const {
        auto holder = rt.findObjectOfType<languageHolder>(true);
        return holder ? holder->langIndex : -1;
    }
};

void forEachObject(engine::GameObject& o, const std::function<void(engine::GameObject&)>& fn) {
    fn(o);
    for (engine::GameObject* child : o.children())
        if (child) forEachObject(*child, fn);
}

TEST(MainScreen, ALanguageButtonStoresTheChoiceAndLoadsThatLanguagesScreen) {
    FirstScreen s;
    ASSERT_EQ(s.rt.currentScreen(), "Giriş 3");
    s.press("mainPanel/anaPanel/openSettings");
    s.press("settings/card/es");
    EXPECT_EQ(s.rt.currentScreen(), screens::mainScreenName(Lang::Es));
    EXPECT_EQ(s.builds[static_cast<int>(Lang::Es)], 1);
    EXPECT_EQ(s.storedChoice(), languageHolder::kSpanishChosen);

    s.press("mainPanel/anaPanel/openSettings");
    s.press("settings/card/en");
    EXPECT_EQ(s.rt.currentScreen(), screens::mainScreenName(Lang::En));
    EXPECT_EQ(s.builds[static_cast<int>(Lang::En)], 1);
    EXPECT_EQ(s.builds[static_cast<int>(Lang::Es)], 1);
    EXPECT_EQ(s.storedChoice(), languageHolder::kEnglishChosen);
}

TEST(MainScreen, TheCurrentLanguagesButtonStoresTheChoiceAndLoadsNothing) {
    FirstScreen s;
    s.press("mainPanel/anaPanel/openSettings");
    s.press("settings/card/tr");
    EXPECT_EQ(s.rt.currentScreen(), "Giriş 3");
    EXPECT_EQ(s.builds[static_cast<int>(Lang::Tr)], 0);
    EXPECT_EQ(s.storedChoice(), 1);
    EXPECT_TRUE(s.rt.findAnywhere("settings")->activeSelf()) << "the settings stay open";
}

TEST(MainScreen, EveryLanguageChosenComesBackAfterARestart) {
    struct Case {
        engine::Language system;
        const char* button;
        Lang chosen;
    };
    const Case cases[] = {{engine::Language::Turkish, "settings/card/en", Lang::En},
                          {engine::Language::Turkish, "settings/card/es", Lang::Es},
                          {engine::Language::English, "settings/card/es", Lang::Es},
                          {engine::Language::Spanish, "settings/card/en", Lang::En},
                          {engine::Language::English, "settings/card/tr", Lang::Tr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        support::TempDir folder{"restart"};
        {
            FirstScreen s(folder.path(), c.system);
            s.press("mainPanel/anaPanel/openSettings");
            s.press(c.button);
        }
        FirstScreen again(folder.path(), c.system);
        again.drive.frames(3);
        auto player = again.rt.findObjectOfType<RegisterPlayer>();
        ASSERT_TRUE(player) << again.rt.currentScreen();
        EXPECT_EQ(player->sceneNo, static_cast<int>(c.chosen)) << again.rt.currentScreen();
    }
}

// A control wired by its panel and again by the screen does its work twice (a language button
// once asked for its screen twice): every button of every main screen has one click listener.
TEST(MainScreen, EveryButtonDoesOneThing) {
    for (Lang lang : {Lang::Tr, Lang::En, Lang::Es}) {
        SCOPED_TRACE(screens::mainScreenName(lang));
        FirstScreen s;
        s.rt.loadScreen(screens::mainScreenName(lang));
        s.drive.frames(1);
        int buttons = 0;
        for (engine::GameObject* root : s.rt.roots())
            forEachObject(*root, [&](engine::GameObject& o) {
                auto b = o.getComponent<engine::Button>();
                if (!b) return;
                ++buttons;
                EXPECT_LE(b->onClick.listenerCount(), 1u) << o.path();
            });
        EXPECT_GT(buttons, 60);
        for (const char* language : {"settings/card/tr", "settings/card/en", "settings/card/es"})
            EXPECT_EQ(s.rt.findAnywhere(language)->getComponent<engine::Button>()->onClick.listenerCount(), 1u);
    }
}

}  // namespace
