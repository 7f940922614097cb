#include "game/screens/PracticePanel.hpp"

#include "game/play/cdController.hpp"
#include "game/screens/AnswerScreen.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/LoadScene.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

PracticePanel buildPractice(PanelContext& ctx, const BoardPanel& board, const PracticeResultPanel& result) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    PracticePanel p;
    GameObject& root = page(rt, "çdPanel");
    p.root = root;
    p.back = backButton(rt, &root, cap.back).gameObject();
    label(rt, &root, "title", Rect{0, 170, 720, 90}, cap.practice, 72, kGold, true);
    label(rt, &root, "subtitle", Rect{0, 260, 720, 60}, cap.chooseDifficulty, 36, kOnDarkSoft);
    struct Entry {
        const char* name;
        std::string_view caption;
        const char* time;
        engine::Color color;
        float y;
        engine::ObjectRef* handle;
    };
    const Entry entries[] = {{"kolay", cap.easy, "60", kGood, 400, &p.kolay},
                             {"normal", cap.normal, "30", kPrimary, 600, &p.normal},
                             {"zor", cap.hard, "20", kBad, 800, &p.zor}};
    for (const auto& e : entries) {
        auto& b = button(rt, &root, e.name, Rect{90, e.y, 540, 170}, "", e.color, kOnDark, 48, "round:44 shadow");
        label(rt, &b.gameObject(), "caption", Rect{40, 0, 300, 170}, e.caption, 54, kOnDark, true, TextAlign::Left);
        GameObject& clock = image(rt, &b.gameObject(), "time", Rect{360, 45, 150, 80}, tint(kCard, 0.25f), "pill");
        label(rt, &clock, "t", Rect{0, 0, 150, 80}, std::string(e.time) + " Sn.", 36, kOnDark, true);
        *e.handle = b.gameObject();
    }

    // The answer-choice round: its own screen.
    auto& answer = button(rt, &root, "answerRound", Rect{90, 1010, 540, 150}, cap.answerRound, kViolet, kOnDark, 48,
                          "round:44 shadow");
    p.answerRound = answer.gameObject();
    auto& load = p.answerRound->addComponent<LoadScene>();
    load.sceneToLoad = kAnswerScreen;
    engine::Ref<LoadScene> toRound(&load);
    onClick(p.answerRound, [toRound] { toRound->click(); });

    auto& cd = root.addComponent<cdController>();
    p.practice = &cd;
    cd.zorluk = result.zorluk;
    cd.süre = result.süre;
    cd.çdPanel = root;
    cd.hesapPanel = board.root;
    cd.cdBaşlıyor = result.starting;
    engine::Ref<cdController> CD(&cd);
    onClick(p.kolay, [CD] { CD->kolayBaşla(); });
    onClick(p.normal, [CD] { CD->normalBaşla(); });
    onClick(p.zor, [CD] { CD->zorBaşla(); });
    return p;
}

}  // namespace screens
