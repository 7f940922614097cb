// "üçlü": the three-choice round's screen, which GameControl.oyunaBaşla loads. This version has no
// three-choice questions, so the screen says what it is and leads on to the four-choice round or
// back to the menu.
#include "game/screens/AnswerScreen.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/LoadScene.hpp"
#include "game/ui/linkAc.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using namespace style;

void buildThreeScreen(engine::Runtime& rt, Lang lang, const Config& config) {
    engine::Runtime::BuildScope scope(rt);
    const AnswerCaptions& ac = answerCaptions(rt, lang);
    GameObject& root = page(rt, "üçlü");
    label(rt, &root, "title", Rect{0, 300, 720, 130}, ac.threeTitle, 110, kGold, true);
    GameObject& card = image(rt, &root, "card", Rect{60, 470, 600, 260}, kGlass, "round:36");
    label(rt, &card, "line", Rect{30, 20, 540, 220}, ac.threeLine, 36, kOnDark);

    GameObject& four = button(rt, &root, "toFour", Rect{90, 800, 540, 120}, ac.toFour, kPrimary).gameObject();
    auto& toFour = four.addComponent<LoadScene>();
    toFour.sceneToLoad = kAnswerScreen;
    engine::Ref<LoadScene> F(&toFour);
    onClick(four, [F] { F->click(); });

    GameObject& menu =
        button(rt, &root, "menu", Rect{90, 950, 540, 96}, ac.menu, kGlass, kOnDark, 36, "round:30").gameObject();
    auto& toMenu = menu.addComponent<LoadScene>();
    toMenu.sceneToLoad = mainScreenName(lang);
    engine::Ref<LoadScene> M(&toMenu);
    onClick(menu, [M] { M->click(); });

    // The sibling game's store page, when one is configured.
    if (!config.links.siblingGame.empty()) {
        GameObject& more = button(rt, &root, "siblingGame", Rect{90, 1076, 540, 84}, "★ " + sv(ac.moreGames), kGlass,
                                  kGold, 34, "pill")
                               .gameObject();
        auto& link = more.addComponent<linkAç>();
        link.address = config.links.siblingGame;
        engine::Ref<linkAç> L(&link);
        onClick(more, [L] { L->OnClick(); });
    }
}

}  // namespace screens
