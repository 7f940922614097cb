/*
 * Lays out the two dialogs of the five-puzzle series on the board and hands their changeable parts
 * to the board's gameManager. Labels and marks are gathered in local arrays while the cards are
 * built, then copied to the manager's arrays under the same indexes, so the index, not the
 * position on the card, ties a label to its use. The again control gets its handler here; the menu
 * control is only returned to the caller.
 */
#include "game/screens/FiveSeriesPanels.hpp"

#include <array>

#include "game/play/Soal.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

FiveSeriesPanels buildFiveSeries(PanelContext& ctx, BoardPanel& board) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    FiveSeriesPanels p;
    // Slots are filled out of order below. On the first dialog 0 is the points, 1 the total, 2 the
    // next puzzle and 3 the distance; on the end dialog 4 is the total and 5 the rank. A slot left
    // unfilled would reach the manager as null.
    std::array<engine::Text*, 6> texts{};
    std::array<GameObject*, 3> marks{};

    Dialog between = boardDialog(ctx, board, "beşSoruDevam", 330, 600);
    p.between = between.layer;
    GameObject* card = between.card;
    const char* gos[3] = {"icon:check", "circle", "circle"};
    engine::Color gosColor[3] = {kGood, kBad, kSecondary};
    const char* gosMark[3] = {"", "✖", "≈"};
    for (int i = 0; i < 3; ++i) {
        GameObject& g = image(rt, card, indexed("beşSoruGos", i), Rect{250, 30, 120, 120}, gosColor[i], gos[i]);
        // The sign is a child of its mark, so it shows and hides with it.
        if (*gosMark[i]) label(rt, &g, "mark", Rect{0, 0, 120, 120}, gosMark[i], 64, kOnDark, true);
        marks[i] = &g;
    }
    label(rt, card, "pointsCaption", Rect{40, 180, 300, 50}, cap.seriesPoints, 32, kInkSoft, false, TextAlign::Left);
    texts[0] =
        &label(rt, card, indexed("beşSoruTexts", 0), Rect{340, 170, 240, 70}, "", 52, kPrimary, true, TextAlign::Right);
    // The distance's caption sits on its value label, so the board shows or hides the row as one.
    texts[3] =
        &label(rt, card, indexed("beşSoruTexts", 3), Rect{340, 240, 240, 70}, "", 44, kInk, true, TextAlign::Right);
    // Its rectangle counts from the value label: -300 from 340 gives 40, in line with the other
    // captions' left edge.
    label(rt, &texts[3]->gameObject(), "distanceCaption", Rect{-300, 10, 300, 50}, cap.seriesDistance, 32, kInkSoft,
          false, TextAlign::Left);
    label(rt, card, "totalCaption", Rect{40, 320, 300, 50}, cap.seriesTotal, 32, kInkSoft, false, TextAlign::Left);
    texts[1] =
        &label(rt, card, indexed("beşSoruTexts", 1), Rect{340, 310, 240, 70}, "", 52, kInk, true, TextAlign::Right);
    image(rt, card, "nextBar", Rect{40, 420, 540, 120}, kBackTop, "round:30");
    label(rt, card, "nextCaption", Rect{40, 426, 540, 40}, cap.nextPuzzle, 26, kOnDarkSoft);
    texts[2] = &label(rt, card, indexed("beşSoruTexts", 2), Rect{40, 462, 540, 70}, "", 46, kOnDark, true);

    Dialog end = boardDialog(ctx, board, "beşSoruSon", 300, 660);
    p.end = end.layer;
    // From here on card means the end dialog's card.
    card = end.card;
    label(rt, card, "title", Rect{0, 40, 620, 70}, cap.seriesEnd, 52, kInk, true);
    label(rt, card, "totalCaption", Rect{0, 120, 620, 40}, cap.seriesTotal, 30, kInkSoft);
    texts[4] = &label(rt, card, indexed("beşSoruTexts", 4), Rect{0, 160, 620, 130}, "", 110, kPrimary, true);
    label(rt, card, "rankCaption", Rect{40, 310, 270, 60}, cap.rank, 34, kInkSoft, false, TextAlign::Left);
    texts[5] =
        &label(rt, card, indexed("beşSoruTexts", 5), Rect{310, 310, 270, 60}, "", 44, kInk, true, TextAlign::Right);
    p.again = button(rt, card, "again", Rect{50, 420, 520, 100}, cap.again, kPrimary).gameObject();
    p.toMenu = button(rt, card, "toMenu", Rect{50, 540, 520, 80}, cap.menu, kSoft, kInk, 34, "round:26").gameObject();

    gameManager& gm = *board.board;
    for (int i = 0; i < 6; ++i) gm.beşSoruTexts[i] = texts[i];
    for (int i = 0; i < 3; ++i) gm.beşSoruGos[i] = marks[i];
    gm.beşSoruDevam = p.between;
    gm.beşSoruSon = p.end;

    engine::Ref<Soal> S = ctx.partners.soal;
    engine::Ref<PanelKapat> close = behaviour<PanelKapat>(p.again);
    close->pnl = p.end;
    // The references are captured by value because the press comes after this function has
    // returned. The end panel is closed before the series starts again.
    onClick(p.again, [S, close] {
        close->PanelKapa();
        S->beşSoruSoalBaşla();
    });
    return p;
}

}  // namespace screens
