#pragma once
// The answer-choice round's screen "dörtlü": a puzzle entry of a puzzle file played as four answer
// choices along a sixteen-step prize ladder, in the language of the main screen it was entered
// from; and "üçlü", the three-choice round's screen, which only says what it is.
#include "game/screens/AnswerAdvertPanels.hpp"
#include "game/screens/AnswerPanels.hpp"
#include "game/screens/Screens.hpp"

namespace screens {

extern const char* const kAnswerScreen;  // "dörtlü"
extern const char* const kThreeScreen;   // "üçlü"

struct AnswerScreenPanels {
    Partners partners;
    AudioSources audio;
    QuestionPanel question;
    LadderPanel ladder;
    AnswerDialogs dialogs;
    AnswerAdverts adverts;  // the start offer, the joker, the second chance's advert, the rating prompt
};

// The puzzle file of a ladder step: the practice files 1 to 9 (easy to hard), then the files of
// the last seven levels, so the questions get harder as the prizes grow.
int questionFile(int step);

// Builds every panel and wires the round controller's widgets; call inside a build scope.
AnswerScreenPanels buildAnswerPanels(engine::Runtime& rt, Lang lang, const Config& config);
// The moves between the panels and the screen's set-up (what is hidden as it opens).
void composeAnswerScreen(engine::Runtime& rt, AnswerScreenPanels& p, Lang lang);

void buildAnswerScreen(engine::Runtime& rt, Lang lang, const Config& config);
void buildThreeScreen(engine::Runtime& rt, Lang lang, const Config& config);

}  // namespace screens
