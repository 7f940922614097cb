#pragma once
// The numbers board ("HesapPanel", tagged so, carrying the gameManager): the top bar, the
// banners, the target, the five rows with their spare slots, the six numbers, the operations,
// the clear button and the barrier. Its dialogs are built by their own builders, on the board,
// through boardDialog.
#include <array>
#include <vector>

#include "game/play/BoardHint.hpp"
#include "game/play/gameManager.hpp"
#include "game/screens/AudioSources.hpp"
#include "game/screens/Panel.hpp"

namespace screens {

struct BoardPanel {
    engine::ObjectRef root;  // "HesapPanel"
    engine::Ref<gameManager> board;
    engine::ObjectRef menuButton;   // back to the menu: the main screen decides what that closes
    engine::ObjectRef soundButton;  // opens the board's sound panel
    engine::ObjectRef undoButton;   // "undo last move"
    engine::ObjectRef hintButton;
    engine::Ref<BoardHint> hint;
    std::array<engine::ObjectRef, gameManager::kRows> rows;  // the row objects, parents of the cells
    std::vector<engine::ObjectRef> dialogs;                  // every board dialog, in build order
};

// Wires the gameManager with every widget above, a buttonManager on each number, spare slot,
// result cell and operation, the countdown label, the five-puzzle series' sounds, the board's
// partners (its level selection, the round controller's intro strip) and the level
// selection's board.
BoardPanel buildBoard(PanelContext& ctx, const AudioSources& audio);

// A dialog of the board: a dim layer and a card over the board, listed in board.dialogs.
Dialog boardDialog(PanelContext& ctx, BoardPanel& board, std::string name, float cardY, float cardH);

}  // namespace screens
