#include "game/screens/LevelMapPanel.hpp"

#include "game/play/LevelData.hpp"
#include "game/play/levelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/ScreenSetup.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/levelSagSol.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

LevelMapPanel buildLevelMap(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    const std::vector<LevelRow>& table = ctx.config.levels.levels;
    LevelMapPanel p;
    GameObject& map = page(rt, "levelMap");
    p.root = map;
    p.back = backButton(rt, &map, cap.menu).gameObject();
    label(rt, &map, "title", Rect{0, 140, 720, 90}, cap.levels, 70, kGold, true);
    GameObject& lives = image(rt, &map, "lives", Rect{520, 45, 176, 70}, tint(kBad, 0.9f), "pill shadow");
    label(rt, &lives, "heart", Rect{0, 0, 80, 70}, "♥", 40, kOnDark, true, TextAlign::Right);
    engine::Text& count =
        label(rt, &lives, indexed("hakPaneller", 2), Rect{94, 0, 82, 70}, "", 38, kOnDark, true, TextAlign::Left);

    const int levels = table.empty() ? kMapLevels : static_cast<int>(table.size());
    const int perPage = levelManager::kLevelsPerPage;
    const int pages = (levels + perPage - 1) / perPage;
    for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
        // Pages sit at the map's origin: opening the map puts their offsets back to zero.
        GameObject& page = object(rt, &map, indexed("levelPanels", pageIndex), Rect{0, 0, 720, 1280});
        p.pages.push_back(page);
        for (int k = 0; k < perPage; ++k) {
            const int level = pageIndex * perPage + k + 1;
            if (level > levels) break;
            // Two columns that wind down the page like a path.
            int row = k / 2, col = (row % 2 == 0) ? k % 2 : 1 - k % 2;
            float x = col == 0 ? 70 : 380;
            float y = 260.0f + row * 168;
            auto& b = button(rt, &page, indexed("levelButtons", level - 1), Rect{x, y, 270, 146}, "", kCard, kInk, 40,
                             "round:40 shadow");
            GameObject& bo = b.gameObject();
            auto& number = label(rt, &bo, "number", Rect{0, 6, 270, 100}, std::to_string(level), 72, kPrimary,
                                 true);  // child 0; the settings line under it, so the lock covers both
            GameObject& lock = image(rt, &bo, indexed("kilitler", level - 1), Rect{0, 0, 270, 146},
                                     style::rgb(86, 70, 170), "round:40");  // child 1
            // A locked level answers a press with a shake of its lock.
            lock.addComponent<engine::Button>();
            onClick(lock, [l = engine::ObjectRef(lock)] { l->play("KilitSalla"); });
            image(rt, &lock, "icon", Rect{105, 36, 60, 60}, kOnDarkSoft, "icon:lock");
            label(rt, &lock, "number", Rect{0, 96, 270, 40}, std::to_string(level), 28, kOnDarkSoft, true);
            GameObject& done = image(rt, &bo, "tamam", Rect{214, -14, 64, 64}, kGood, "icon:check");  // child 2
            p.doneMarks.push_back(done);
            const LevelRow* settings = level <= static_cast<int>(table.size()) ? &table[level - 1] : nullptr;
            std::string info =
                settings ? std::to_string(settings->soruSayısıInd) + " × " + std::to_string(settings->süreInd) + " s"
                         : std::string();
            label(rt, &number.gameObject(), "info", Rect{0, 92, 270, 40}, info, 24, kInkSoft, true);
            p.levelButtons.push_back(bo);
            p.locks.push_back(lock);
        }
    }
    GameObject& prev =
        button(rt, &map, "prev", Rect{70, 1140, 120, 96}, "‹", kSecondary, kOnDark, 60, "round:30 shadow").gameObject();
    GameObject& next =
        button(rt, &map, "next", Rect{530, 1140, 120, 96}, "›", kSecondary, kOnDark, 60, "round:30 shadow")
            .gameObject();
    engine::Text& pageLabel = label(rt, &map, "page", Rect{200, 1140, 320, 96}, "", 34, kOnDarkSoft, true);

    // ---- the level selection and each level's settings
    levelManager& selection = *ctx.partners.levels;
    selection.levelButtons = p.levelButtons;
    selection.kilitler = p.locks;
    selection.levelPanels = p.pages;
    addLivesLabel(*ctx.partners.player, 2, &count.gameObject());
    for (std::size_t i = 0; i < p.levelButtons.size(); ++i) {
        auto& data = p.levelButtons[i]->addComponent<LevelData>();
        if (i < table.size()) {
            const LevelRow& row = table[i];
            data.LevelIndex = row.LevelIndex;
            data.soruSayısıInd = row.soruSayısıInd;
            data.süreInd = row.süreInd;
            data.soruLevelIndex = row.soruLevelIndex;
        }
        engine::Ref<LevelData> D(&data);
        onClick(p.levelButtons[i], [D] { D->click(); });
    }

    // ---- the page arrows: one page shown at a time, the label follows (on the level
    // selection's object, which is never hidden, so the label is current whenever the map opens)
    auto& pager = ctx.partners.levelsObject->addComponent<LevelPager>();
    pager.pages = p.pages;
    pager.pageLabel = &pageLabel;
    pager.prev = prev.getComponent<engine::Button>();
    pager.next = next.getComponent<engine::Button>();
    pager.pageWord = sv(cap.page);
    // The arrows carry the map's left-right component, which has no behaviour: the pager turns pages.
    prev.addComponent<levelSagSol>();
    next.addComponent<levelSagSol>();
    engine::Ref<LevelPager> P(&pager);
    onClick(prev, [P] { P->previousPage(); });
    onClick(next, [P] { P->nextPage(); });
    return p;
}

}  // namespace screens
