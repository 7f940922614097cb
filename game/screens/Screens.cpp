#include "game/screens/Screens.hpp"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Engine.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/profile/ilkGirisManager.hpp"
#include "game/profile/languageHolder.hpp"
#include "game/screens/AnswerScreen.hpp"
#include "game/ui/GameControl.hpp"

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

StoreLinks parseStoreLinks(std::string_view json, std::string* error) {
    StoreLinks links;
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        if (error) *error = doc.is_discarded() ? "not JSON" : "not a JSON object";
        return links;
    }
    auto read = [&](const char* key, std::string& out) {
        auto v = doc.find(key);
        if (v != doc.end() && v->is_string()) out = v->get<std::string>();
    };
    read("rating", links.rating);
    read("siblingGame", links.siblingGame);
    read("update", links.update);
    read("contactEmail", links.contactEmail);
    return links;
}

void registerScreens(engine::Runtime& rt, Config config) {
    auto shared = std::make_shared<const Config>(std::move(config));
    // The round's screens have one name for every language: they take the language of the main
    // screen built last (the one they are entered from).
    auto language = std::make_shared<Lang>(Lang::Tr);
    for (Lang lang : {Lang::Tr, Lang::En, Lang::Es})
        rt.screens().add(mainScreenName(lang), [shared, language, lang](engine::Runtime& r) {
            *language = lang;
            buildMainScreen(r, lang, *shared);
        });
    rt.screens().add(kAnswerScreen,
                     [shared, language](engine::Runtime& r) { buildAnswerScreen(r, *language, *shared); });
    rt.screens().add(kThreeScreen, [shared, language](engine::Runtime& r) { buildThreeScreen(r, *language, *shared); });
    // The first screen: the backend-client holder, the language router and GameControl, all kept alive
    // across loads. The router loads "Giriş 3" (the Turkish main screen) or "Giriş 4" (the
    // router by system language) by the stored choice or the system language.
    rt.screens().add(kFirstScreen, [shared](engine::Runtime& r) {
        engine::Runtime::BuildScope scope(r);
        engine::GameObject& backendHolder = r.createObject("gsmanager");
        auto& gs = backendHolder.addComponent<gsmanager>();
        if (shared->client) gs.connect(shared->client);
        r.createObject("languageHolder").addComponent<languageHolder>();
        r.createObject("GameControl").addComponent<GameControl>();
    });
    rt.screens().add("Giriş 3", [shared, language](engine::Runtime& r) {
        *language = Lang::Tr;
        buildMainScreen(r, Lang::Tr, *shared);
    });
    rt.screens().add("Giriş 4", [](engine::Runtime& r) {
        engine::Runtime::BuildScope scope(r);
        r.createObject("ilkGirişManager").addComponent<ilkGirişManager>();
    });
}

}  // namespace screens
