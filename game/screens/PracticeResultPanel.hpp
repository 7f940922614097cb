#pragma once
// The board's practice panels: the "starting" overlay over the first seconds of a practice
// puzzle (difficulty and time) and the result panel (won or lost, again, back to the menu).
#include "game/screens/BoardPanel.hpp"

namespace screens {

struct PracticeResultPanel {
    engine::ObjectRef starting;  // "cdBaşlıyor", over the whole board
    engine::Ref<engine::Text> zorluk;
    engine::Ref<engine::Text> süre;
    engine::ObjectRef result;  // "çdSonPanel"
    engine::ObjectRef again;   // another practice puzzle: the main screen opens the practice panel
    engine::ObjectRef toMenu;
};

// Wires the board's çdSonPanel, çdKazan and çdKaybet; the practice panel takes the overlay.
PracticeResultPanel buildPracticeResult(PanelContext& ctx, BoardPanel& board);

}  // namespace screens
