/*
 * Builds the question page from top to bottom and returns the handles by which the screen shows,
 * hides and wires it. The number, points, puzzle and time texts start empty or at full width; the
 * components added here and the round controller fill them in during play. The choices container
 * also starts empty, with a column component that places whatever children it is given.
 */
#include "game/screens/AnswerPanels.hpp"

#include "game/play/ZamanSayac.hpp"
#include "game/play/ilkYarisManager.hpp"
#include "game/screens/AnswerParts.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/puanText.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

QuestionPanel buildQuestion(PanelContext& ctx, const AnswerCaptions& ac) {
    auto& rt = ctx.rt;
    QuestionPanel p;
    GameObject& root = page(rt, "yarışmaPanel");
    p.root = root;

    // Top bar: pause, the question number, the points.
    p.pause = button(rt, &root, "pause", Rect{24, 40, 80, 80}, "II", kGlass, kOnDark, 34, "circle").gameObject();
    engine::Text& number = label(rt, &root, "t2", Rect{120, 40, 300, 80}, "", 40, kOnDark, true, TextAlign::Left);
    GameObject& pill = image(rt, &root, "points", Rect{440, 44, 256, 72}, kGlass, "pill");
    engine::Text& points = label(rt, &pill, "puanText", Rect{0, 0, 256, 72}, "", 34, kGold, true);
    points.gameObject().addComponent<puanText>();
    auto& info = root.addComponent<ilkYarışManager>();
    info.t2 = &number;

    // The puzzle: target and six numbers, put there by the round controller as on the board.
    GameObject& card = image(rt, &root, "parentSoru", Rect{40, 150, 640, 330}, kCard, "round:40 shadow");
    card.setTag("HesapPanel");
    p.card = card;
    label(rt, &card, "caption", Rect{0, 16, 640, 34}, ac.target, 24, tint(kInk, 0.7f), true);
    GameObject& target = image(rt, &card, "target", Rect{170, 50, 300, 116}, kGold, "round:30");
    engine::Text& mainNumber = label(rt, &target, "mainNumber", Rect{0, 0, 300, 116}, "", 88, kInk, true);
    // Only the target and the six numbers are wired on this gameManager; the rows, operations and
    // banners that the main board sets stay unset here.
    auto& display = card.addComponent<gameManager>();
    p.display = &display;
    display.mainNumber = &mainNumber;
    for (int i = 0; i < 6; ++i) {
        // The last tile is wider: it starts at 20 + 5 * 96 = 500 and ends at 620, which leaves the
        // same margin of 20 on the 640 card as on the left. The other tiles are 84 wide, 12 apart.
        const float w = i == 5 ? 120.0f : 84.0f;
        GameObject& tile =
            image(rt, &card, indexed("numaralar", i), Rect{20.0f + i * 96, 196, w, 110}, kTile, "round:24 shadow");
        // The text sits on the tile's own object, not on a child label, because numaralar holds
        // the tile itself.
        auto& t = tile.addComponent<engine::Text>();
        t.fontSize = i == 5 ? 46 : 52;
        t.bold = true;
        t.color = kInk;
        display.numaralar[static_cast<std::size_t>(i)] = tile;
    }

    // The time bar: the slider holds the seconds; its fill image is what is drawn.
    GameObject& bar = object(rt, &root, "ZamanSlider", Rect{40, 506, 0, 0});
    p.timeBar = bar;
    image(rt, &bar, "track", Rect{0, 0, 640, 30}, kGlass, "pill");
    GameObject& fill = image(rt, &bar, "Fill", Rect{0, 0, 640, 30}, kGood, "pill");
    auto& slider = bar.addComponent<engine::Slider>();
    // The slider only displays the time; the player must not be able to drag it.
    slider.interactable = false;
    auto& clock = bar.addComponent<ZamanSayaç>();
    clock.fill = fill.getComponent<engine::Image>();

    // The choices, laid out as a column in their shuffled order.
    GameObject& choices = object(rt, &root, "Şıklar", Rect{40, 566, 640, 464});
    choices.addComponent<ChoiceColumn>();
    p.choices = choices;

    // The marks of the answer.
    GameObject& correct = image(rt, &root, "doğru", Rect{160, 1060, 400, 100}, kGood, "pill shadow");
    label(rt, &correct, "caption", Rect{0, 0, 400, 100}, ac.correct, 44, kOnDark, true);
    p.correct = correct;
    GameObject& wrong = image(rt, &root, "yanlış", Rect{160, 1060, 400, 100}, kBad, "pill shadow");
    label(rt, &wrong, "caption", Rect{0, 0, 400, 100}, ac.wrong, 44, kOnDark, true);
    p.wrong = wrong;
    return p;
}

}  // namespace screens
