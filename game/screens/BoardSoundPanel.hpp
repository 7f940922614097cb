#pragma once
// The board's sound panel: the second pair of volume sliders, reachable during a puzzle from the
// board's sound button.
#include "game/screens/BoardPanel.hpp"

namespace screens {

struct BoardSoundPanel {
    engine::ObjectRef panel;  // "boardSound"
    engine::ObjectRef close;  // wired here
};

// Wires the player's sliderSes2 and sliderMus2 to the volume component, and the board's sound
// button to open the panel.
BoardSoundPanel buildBoardSound(PanelContext& ctx, BoardPanel& board);

}  // namespace screens
