#pragma once
// The main screen's keyboard play (game/play/KeyboardPlay.hpp): which control each key presses,
// and which panel Enter and Escape close through which of its controls.
#include "game/screens/MainScreen.hpp"

namespace screens {

void addKeyboardPlay(engine::Runtime& rt, MainPanels& p);

}  // namespace screens
