#include "game/screens/TimedSeriesPanels.hpp"

#include <array>

#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

TimedSeriesPanels buildTimedSeries(PanelContext& ctx, BoardPanel& board) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    TimedSeriesPanels p;
    std::array<engine::Text*, 2> texts{};

    Dialog offer = boardDialog(ctx, board, "üçyüzSnDevam", 340, 600);
    p.offer = offer.layer;
    label(rt, offer.card, "title", Rect{0, 40, 620, 70}, cap.extendTitle, 52, kBad, true);
    label(rt, offer.card, "line", Rect{30, 120, 560, 100}, cap.extendLine, 36, kInk);
    GameObject& chip = image(rt, offer.card, "lives", Rect{210, 230, 200, 70}, kBad, "pill");
    label(rt, &chip, "heart", Rect{0, 0, 92, 70}, "♥", 44, kOnDark, true, TextAlign::Right);
    engine::Text& lives =
        label(rt, &chip, indexed("hakPaneller", 1), Rect{108, 0, 92, 70}, "", 40, kOnDark, true, TextAlign::Left);
    p.extend =
        button(rt, offer.card, "extend", Rect{50, 340, 520, 104}, cap.extendYes, kPrimary, kOnDark, 46).gameObject();
    p.finish = button(rt, offer.card, "finish", Rect{50, 464, 520, 84}, cap.extendNo, kSoft, kInk, 34, "round:26")
                   .gameObject();

    Dialog end = boardDialog(ctx, board, "üçyüzSnSon", 300, 660);
    p.end = end.layer;
    label(rt, end.card, "title", Rect{0, 40, 620, 70}, cap.seriesEnd, 52, kInk, true);
    label(rt, end.card, "solvedCaption", Rect{0, 120, 620, 40}, cap.solved, 30, kInkSoft);
    texts[0] = &label(rt, end.card, indexed("üçyüzSnTexts", 0), Rect{0, 160, 620, 130}, "", 110, kPrimary, true);
    label(rt, end.card, "rankCaption", Rect{40, 310, 270, 60}, cap.rank, 34, kInkSoft, false, TextAlign::Left);
    texts[1] =
        &label(rt, end.card, indexed("üçyüzSnTexts", 1), Rect{310, 310, 270, 60}, "", 44, kInk, true, TextAlign::Right);
    p.again = button(rt, end.card, "again", Rect{50, 420, 520, 100}, cap.again, kPrimary).gameObject();
    p.toMenu =
        button(rt, end.card, "toMenu", Rect{50, 540, 520, 80}, cap.menu, kSoft, kInk, 34, "round:26").gameObject();

    gameManager& gm = *board.board;
    for (int i = 0; i < 2; ++i) gm.üçyüzSnTexts[i] = texts[i];
    gm.üçyüzSnDevam = p.offer;
    gm.üçyüzSnSon = p.end;
    addLivesLabel(*ctx.partners.player, 1, &lives.gameObject());

    engine::Ref<gameManager> G = board.board;
    engine::Ref<Soal> S = ctx.partners.soal;
    onClick(p.extend, [G] { G->üçyüzSnDev(); });
    engine::Ref<PanelKapat> closeOffer = behaviour<PanelKapat>(p.finish);
    closeOffer->pnl = p.offer;
    onClick(p.finish, [G, closeOffer] {
        closeOffer->PanelKapa();
        G->üçyüzSnSo();
    });
    engine::Ref<PanelKapat> closeEnd = behaviour<PanelKapat>(p.again);
    closeEnd->pnl = p.end;
    onClick(p.again, [S, closeEnd] {
        closeEnd->PanelKapa();
        S->üçyüzSnBaşla();
    });
    return p;
}

}  // namespace screens
