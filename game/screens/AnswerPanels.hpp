#pragma once
// The panels of the answer-choice round's screen ("dörtlü"): the question, the prize ladder and
// the dialogs (second chance, game over, final congratulation, pause). Each builder makes its
// objects, wires its own components and returns the handles the screen's moves need; AnswerScreen
// composes them.
#include <array>
#include <vector>

#include "game/play/gameManager.hpp"
#include "game/screens/AnswerCaptions.hpp"
#include "game/screens/AudioSources.hpp"
#include "game/screens/Panel.hpp"

class buttons;
class tebrikManager;

namespace screens {

// The question page (yarışmaPanel): the puzzle on its card, the time bar, the choices, the marks.
struct QuestionPanel {
    engine::ObjectRef root;  // "yarışmaPanel"
    engine::ObjectRef card;  // "parentSoru", tagged "HesapPanel": the puzzle's numbers and target
    engine::Ref<gameManager> display;
    engine::ObjectRef timeBar;  // "ZamanSlider"
    engine::ObjectRef choices;  // "Şıklar"
    engine::ObjectRef correct;  // "doğru"
    engine::ObjectRef wrong;    // "yanlış"
    engine::ObjectRef pause;
};
QuestionPanel buildQuestion(PanelContext& ctx, const AnswerCaptions& ac);

// The ladder page (tebrikPanel): sixteen steps with their markers, the next question's card, the
// points, play and (on the first step) back.
struct LadderPanel {
    engine::ObjectRef root;      // "tebrikPanel"
    engine::ObjectRef card;      // "anapanel"
    engine::ObjectRef info;      // "ilkPanel"
    engine::ObjectRef points;    // "tebrikBonusPanel"
    engine::ObjectRef play;      // uses the step: the next question
    engine::ObjectRef back;      // "geriButon": back to the menu, on the first step only
    engine::ObjectRef playMark;  // "kullanİmage"
    engine::ObjectRef backMark;  // "iptalİmage"
    engine::ObjectRef pause;
    std::array<engine::ObjectRef, 16> markers;  // p1 ... p16
    engine::Ref<tebrikManager> ladder;
};
LadderPanel buildLadder(PanelContext& ctx, const AnswerCaptions& ac);

struct AnswerDialogs {
    engine::ObjectRef offer;  // "ikinciŞansPanel"
    engine::ObjectRef offerUse, offerFinish;
    engine::Ref<engine::Text> offerStatus;  // why the advert for the chance brought nothing
    engine::ObjectRef taken;                // "ikinciŞansPanel1"
    engine::Ref<engine::Text> takenCount;   // "ikinciŞansText"
    engine::ObjectRef takenCarryOn;
    engine::ObjectRef gameOver;               // "oyunBittiPanel"
    engine::ObjectRef wrongAnswer, timeOver;  // "yanlışCevapPanel", "zamanDolduPanel": why it ended
    engine::ObjectRef gameOverAgain, gameOverMenu;
    std::vector<engine::ObjectRef> advertSlots;  // rek1 ... rek6 of the points panel
    engine::ObjectRef finale;                    // "sonTebrikPanel"
    engine::ObjectRef finaleAgain, finaleMenu, finaleRate;
    engine::ObjectRef pausePanel;
    engine::Ref<buttons> clock;  // stops and runs the game clock
    engine::ObjectRef resume, pauseMenu;
    engine::ObjectRef offerSwitch, offerSwitchTick;  // the start offer on or off (pause panel)
};
AnswerDialogs buildAnswerDialogs(PanelContext& ctx, const AnswerCaptions& ac);

}  // namespace screens
