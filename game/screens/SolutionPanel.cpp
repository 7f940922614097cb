/*
 * Builds the solution dialog over the board and gives its text lines to the player and its layer
 * to the board. The lines start empty, as the text is not known when the screen is built.
 */
#include "game/screens/SolutionPanel.hpp"

#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"

namespace screens {

using engine::Rect;
using namespace style;

SolutionPanel buildSolution(PanelContext& ctx, BoardPanel& board) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    SolutionPanel p;
    Dialog d = boardDialog(ctx, board, "çözümPanel", 300, 640);
    p.panel = d.layer;
    label(rt, d.card, "title", Rect{0, 30, 620, 70}, cap.solution, 48, kInk, true);
    RegisterPlayer& player = *ctx.partners.player;
    // Lines are 72 apart: i = 0 starts at 120 and i = 4 at 408, ending at 472, above the close
    // button at 510. More lines would need a taller card.
    for (int i = 0; i < RegisterPlayer::kSolutionLines; ++i)
        player.çözümTexts[i] =
            label(rt, d.card, indexed("çözümTexts", i), Rect{60, 120.0f + i * 72, 500, 64}, "", 40, kInk, true)
                .gameObject();
    p.close = button(rt, d.card, "close", Rect{50, 510, 520, 96}, cap.close, kPrimary).gameObject();

    board.board->çözümPanel = p.panel;
    engine::Ref<PanelKapat> close = behaviour<PanelKapat>(p.close);
    close->pnl = p.panel;
    onClick(p.close, [close] { close->PanelKapa(); });
    return p;
}

}  // namespace screens
