#include "game/screens/Screens.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "game/online/gsmanager.hpp"
#include "game/profile/ilkGirisManager.hpp"
#include "game/profile/languageHolder.hpp"

namespace screens {

const char* const kFirstScreen = "Açılış";

const char* mainScreenName(Lang lang) {
    switch (lang) {
        case Lang::En:
            return "GirişMainEN";
        case Lang::Es:
            return "GirişMainES";
        case Lang::Tr:
            break;
    }
    return "GirişMain";
}

LevelTable builtInLevelTable() {
    // One to five puzzles as the pages go on, a little less time per puzzle on every level of a page.
    LevelTable t;
    for (int l = 1; l <= kMapLevels; ++l) {
        int count = 1 + (l - 1) / 10;
        int perPuzzle = 90 - ((l - 1) % 10) * 4;
        t.levels.push_back(LevelRow{l, count, count * perPuzzle, 10 + l});
    }
    return t;
}

void registerScreens(engine::Runtime& rt, Config config) {
    auto shared = std::make_shared<const Config>(std::move(config));
    for (Lang lang : {Lang::Tr, Lang::En, Lang::Es})
        rt.screens().add(mainScreenName(lang),
                         [shared, lang](engine::Runtime& r) { buildMainScreen(r, lang, *shared); });
    // The first screen: the backend-client holder and the language router, both kept alive
    // across loads. The router loads "Giriş 3" (the Turkish main screen) or "Giriş 4" (the
    // router by system language) by the stored choice or the system language.
    rt.screens().add(kFirstScreen, [shared](engine::Runtime& r) {
        engine::Runtime::BuildScope scope(r);
        engine::GameObject& backendHolder = r.createObject("gsmanager");
        auto& gs = backendHolder.addComponent<gsmanager>();
        if (shared->client) gs.connect(shared->client);
        r.createObject("languageHolder").addComponent<languageHolder>();
    });
    rt.screens().add("Giriş 3", [shared](engine::Runtime& r) { buildMainScreen(r, Lang::Tr, *shared); });
    rt.screens().add("Giriş 4", [](engine::Runtime& r) {
        engine::Runtime::BuildScope scope(r);
        r.createObject("ilkGirişManager").addComponent<ilkGirişManager>();
    });
}

}  // namespace screens
