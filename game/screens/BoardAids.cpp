/*
 * Connects the finished main panels to keyboard play and to the hint's price switch. It copies
 * handles out of the panels, so it must run after they are all built; the pairs in closers tie
 * each panel to the control that closes it, and blockers lists the layers that hold the board's
 * keys back.
 */
#include "game/screens/BoardAids.hpp"

#include "game/play/KeyboardPlay.hpp"
#include "game/screens/Style.hpp"

namespace screens {

void addBoardAids(engine::Runtime& rt, MainPanels& p) {
    engine::GameObject& o = style::object(rt, nullptr, "keyboard", engine::Rect{});
    auto& keys = o.addComponent<KeyboardPlay>();
    keys.board = p.board.board;
    keys.boardPanel = p.board.root;
    keys.undoControl = p.board.undoButton;
    keys.hintControl = p.board.hintButton;
    // Topmost first (later built is drawn on top). A result panel closes through the control
    // that spends nothing: another puzzle, the map, the menu.
    keys.closers = {
        {p.warning.root, p.warning.close},
        {p.profile.root, p.profile.close},
        {p.stats.root, p.stats.close},
        {p.noLives.root, p.noLives.ok},
        {p.settings.root, p.settings.close},
        {p.levelPanel.root, p.levelPanel.back},
        {p.boardSound.panel, p.boardSound.close},
        {p.solution.panel, p.solution.close},
        {p.daily.end, p.daily.toMenu},
        {p.timedSeries.end, p.timedSeries.toMenu},
        {p.timedSeries.offer, p.timedSeries.finish},
        {p.fiveSeries.end, p.fiveSeries.toMenu},
        {p.levelResults.timeUp, p.levelResults.timeUpMap},
        {p.levelResults.done, p.levelResults.nextLevel},
        {p.practiceResult.result, p.practiceResult.again},
    };
    // This takes the list as it stands now: a dialog that boardDialog adds later would not be
    // among the blockers.
    keys.blockers = p.board.dialogs;
    // Added to the keyboard's own list only; the board's dialogs stay unchanged.
    keys.blockers.push_back(p.practiceResult.starting);

    engine::Ref<BoardHint> H = p.board.hint;
    // The hint component writes the price on the settings button's caption, so the caption is
    // handed over before the button is wired.
    H->costText = captionOf(p.settings.hintCost);
    onClick(p.settings.hintCost, [H] { H->toggleCost(); });
}

}  // namespace screens
