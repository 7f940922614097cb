#pragma once
// The duels of a main screen: the duel controller ("DüelloManager"); the duel panel
// ("düelloPanel") with the online-players list, the challenger's invitation pages and the
// countdown; the invited player's decision ("düelloKarar", over everything); and on the board
// the opponent's bar, the waiting-for-opponent panel, the won, lost and drawn panels and the
// confirmation for leaving the board (geriDönHesapPanel).
#include <array>
#include <vector>

#include "game/screens/BoardPanel.hpp"
#include "game/screens/Panel.hpp"

class düelloManager;
class geriDönHesapPanel;
class panelAçDüello;

namespace screens {

struct DuelPanels {
    engine::Ref<düelloManager> manager;
    engine::Ref<panelAçDüello> list;
    engine::Ref<geriDönHesapPanel> leave;
    engine::ObjectRef root;  // düelloPanel
    engine::ObjectRef back;  // back to the game panel: the main screen wires it
    engine::ObjectRef main, invitation, waiting, declined, countdown, decision;
    engine::ObjectRef leaveConfirm, leaveButton, stayButton;  // düelÇıkış and its two buttons
    std::array<engine::ObjectRef, 3> results;                 // düelloKazan, düelloKaybet, düelloBer
    std::array<engine::ObjectRef, 3> resultDone;              // each one's button back to the duel panel
    std::vector<engine::ObjectRef> hiddenAtStart;             // pages and dialogs the player does not see yet
};

// `panels` are the panels of the game types, in order 1 to 5, that leaving the board goes back to
// (element 1, the duel's, is made here and may be empty).
DuelPanels buildDuel(PanelContext& ctx, BoardPanel& board, std::array<engine::ObjectRef, 5> panels);

}  // namespace screens
