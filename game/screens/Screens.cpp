#include "game/screens/Screens.hpp"

#include <memory>

namespace screens {

const char* const kFirstScreen = "GirişMain";

const char* mainScreenName(Lang lang) {
    switch (lang) {
        case Lang::En: return "GirişMainEN";
        case Lang::Es: return "GirişMainES";
        case Lang::Tr: break;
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
        rt.screens().add(mainScreenName(lang), [shared, lang](engine::Runtime& r) { buildMainScreen(r, lang, *shared); });
    // Turkish start screen of the stored language choice.
    rt.screens().add("Giriş 3", [shared](engine::Runtime& r) { buildMainScreen(r, Lang::Tr, *shared); });
}

}  // namespace screens
