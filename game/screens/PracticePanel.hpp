#pragma once
// The practice panel ("çdPanel", carrying the cdController): three difficulties, each starting a
// practice puzzle on the board.
#include "game/screens/BoardPanel.hpp"
#include "game/screens/PracticeResultPanel.hpp"

class cdController;

namespace screens {

struct PracticePanel {
    engine::ObjectRef root;  // "çdPanel"
    engine::Ref<cdController> practice;
    engine::ObjectRef back;                // the main screen wires it
    engine::ObjectRef kolay, normal, zor;  // wired here
    engine::ObjectRef answerRound;         // loads the answer-choice round's screen
};

// Wires the cdController with the board and its "starting" overlay.
PracticePanel buildPractice(PanelContext& ctx, const BoardPanel& board, const PracticeResultPanel& result);

}  // namespace screens
