#include "game/screens/PracticeResultPanel.hpp"

#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using namespace style;

PracticeResultPanel buildPracticeResult(PanelContext& ctx, BoardPanel& board) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    PracticeResultPanel p;

    GameObject& starting = image(rt, board.root.get(), "cdBaşlıyor", Rect{0, 0, 720, 1280}, kShade, "");
    p.starting = starting;
    GameObject& card = image(rt, &starting, "card", Rect{110, 430, 500, 380}, kCard, "round:44 shadow");
    label(rt, &card, "title", Rect{0, 40, 500, 60}, cap.getReady, 44, kInk, true);
    p.zorluk = &label(rt, &card, "zorluk", Rect{0, 130, 500, 90}, "", 72, kPrimary, true);
    p.süre = &label(rt, &card, "süre", Rect{0, 240, 500, 70}, "", 44, kInkSoft, true);

    Dialog result = boardDialog(ctx, board, "çdSonPanel", 360, 520);
    p.result = result.layer;
    GameObject& won = object(rt, result.card, "çdKazan", Rect{0, 0, 620, 300});
    image(rt, &won, "badge", Rect{250, 40, 120, 120}, kGood, "icon:check");
    label(rt, &won, "title", Rect{0, 170, 620, 70}, cap.won, 50, kGood, true);
    label(rt, &won, "line", Rect{0, 240, 620, 50}, cap.wonLine, 32, kInkSoft);
    GameObject& lost = object(rt, result.card, "çdKaybet", Rect{0, 0, 620, 300});
    image(rt, &lost, "badge", Rect{250, 40, 120, 120}, kBad, "circle");
    label(rt, &lost, "mark", Rect{250, 40, 120, 120}, "✖", 64, kOnDark, true);
    label(rt, &lost, "title", Rect{0, 170, 620, 70}, cap.lost, 50, kBad, true);
    label(rt, &lost, "line", Rect{0, 240, 620, 50}, cap.lostLine, 32, kInkSoft);
    p.again = button(rt, result.card, "again", Rect{50, 320, 520, 96}, cap.again, kPrimary).gameObject();
    p.toMenu =
        button(rt, result.card, "toMenu", Rect{50, 426, 520, 76}, cap.menu, kSoft, kInk, 32, "round:26").gameObject();

    gameManager& gm = *board.board;
    gm.çdSonPanel = result.layer;
    gm.çdKazan = won;
    gm.çdKaybet = lost;
    return p;
}

}  // namespace screens
