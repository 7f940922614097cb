/*
 * Builds three board dialogs for the level path: next puzzle, level finished and time up. Their
 * panels, and the one label whose text changes, go to the board's gameManager. Of the four buttons
 * only retry gets a handler here; the others are returned for the caller to wire.
 */
#include "game/screens/LevelResultPanels.hpp"

#include "game/play/levelManager.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"

namespace screens {

using engine::Rect;
using namespace style;

LevelResultPanels buildLevelResults(PanelContext& ctx, BoardPanel& board) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    LevelResultPanels p;

    // This dialog has no button, so the player cannot leave it through a control built here.
    Dialog next = boardDialog(ctx, board, "tebrikDevamPanel", 430, 330);
    p.nextPuzzle = next.layer;
    image(rt, next.card, "badge", Rect{260, 30, 100, 100}, kGood, "icon:check");
    label(rt, next.card, "title", Rect{0, 140, 620, 60}, cap.wellDone, 50, kGood, true);
    engine::Text& nextText = label(rt, next.card, "tebrikDevamText", Rect{0, 210, 620, 80}, "", 48, kInk, true);

    Dialog done = boardDialog(ctx, board, "tebrikPanel", 330, 600);
    p.done = done.layer;
    label(rt, done.card, "stars", Rect{0, 24, 620, 124}, "★★★", 100, kGold, true);
    label(rt, done.card, "title", Rect{0, 160, 620, 70}, cap.levelDone, 56, kInk, true);
    label(rt, done.card, "line", Rect{0, 236, 620, 50}, cap.levelDoneLine, 32, kInkSoft);
    p.nextLevel = button(rt, done.card, "next", Rect{50, 330, 520, 104}, cap.nextLevel, kPrimary).gameObject();
    p.doneMap =
        button(rt, done.card, "map", Rect{50, 450, 520, 84}, cap.levelMap, kSoft, kInk, 34, "round:26").gameObject();

    Dialog over = boardDialog(ctx, board, "süreDolduPanel", 360, 540);
    p.timeUp = over.layer;
    image(rt, over.card, "badge", Rect{250, 36, 120, 120}, kBad, "circle");
    // The sign is a sibling of the badge with the same rectangle, and is created after it so that
    // it is drawn on top.
    label(rt, over.card, "mark", Rect{250, 36, 120, 120}, "✖", 64, kOnDark, true);
    label(rt, over.card, "title", Rect{0, 170, 620, 70}, cap.timeUp, 50, kBad, true);
    label(rt, over.card, "line", Rect{0, 240, 620, 50}, cap.timeUpLine, 32, kInkSoft);
    p.retry = button(rt, over.card, "retry", Rect{50, 320, 520, 100}, cap.retry, kPrimary).gameObject();
    p.timeUpMap =
        button(rt, over.card, "map", Rect{50, 436, 520, 80}, cap.levelMap, kSoft, kInk, 34, "round:26").gameObject();

    // The fixed captions need no wiring; only what the board changes or opens is handed over.
    gameManager& gm = *board.board;
    gm.tebrikDevamPanel = p.nextPuzzle;
    gm.tebrikDevamText = &nextText;
    gm.tebrikPanel = p.done;
    gm.süreDolduPanel = p.timeUp;

    engine::Ref<levelManager> L = ctx.partners.levels;
    // The closing component sits on the retry control but acts on the panel given in pnl.
    engine::Ref<PanelKapat> close = behaviour<PanelKapat>(p.retry);
    close->pnl = p.timeUp;
    // Closes the time-up panel before the level restarts. Both references are copied into the
    // handler, which outlives this function.
    onClick(p.retry, [L, close] {
        close->PanelKapa();
        L->levellerYenidenBaşla();
    });
    return p;
}

}  // namespace screens
