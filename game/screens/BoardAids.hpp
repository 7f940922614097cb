#pragma once
// What the main screen adds to the board beyond its own panel: the keyboard play
// (game/play/KeyboardPlay.hpp: which control each key presses, which panel Enter and Escape
// close through which of its controls) and the settings switch of the hint's price.
#include "game/screens/MainScreen.hpp"

namespace screens {

void addBoardAids(engine::Runtime& rt, MainPanels& p);

}  // namespace screens
