#pragma once
// Layout texts of the answer-choice round's screen ("dörtlü") and of "üçlü", read from the
// catalogs as Captions.hpp says for the main screens. The texts the round's components write at run time come from the
// components.
#include "game/screens/Captions.hpp"

namespace screens {

struct AnswerCaptions {
    Caption ladderTitle;
    Caption play;
    Caption menu;
    Caption points;
    Caption prize;
    Caption target;
    Caption correct;
    Caption wrong;
    Caption wrongTitle;
    Caption secondChanceLine;
    Caption useSecondChance;
    Caption finish;
    Caption secondChanceTitle;
    Caption secondChanceUsed;
    Caption secondChanceNext;
    Caption carryOn;
    Caption gameOver;
    Caption wrongAnswer;
    Caption timeOver;
    Caption playAgain;
    Caption finalTitle;
    Caption finalLine;
    Caption rate;
    Caption paused;
    Caption resume;
    Caption effects;
    Caption music;
    Caption threeTitle;
    Caption threeLine;
    Caption toFour;
    Caption moreGames;
};

// Every field and the catalog key it is read from ("answer." + the field's name).
inline constexpr std::pair<std::string_view, Caption AnswerCaptions::*> kAnswerCaptionsKeys[] = {
    {"answer.ladderTitle", &AnswerCaptions::ladderTitle},
    {"answer.play", &AnswerCaptions::play},
    {"answer.menu", &AnswerCaptions::menu},
    {"answer.points", &AnswerCaptions::points},
    {"answer.prize", &AnswerCaptions::prize},
    {"answer.target", &AnswerCaptions::target},
    {"answer.correct", &AnswerCaptions::correct},
    {"answer.wrong", &AnswerCaptions::wrong},
    {"answer.wrongTitle", &AnswerCaptions::wrongTitle},
    {"answer.secondChanceLine", &AnswerCaptions::secondChanceLine},
    {"answer.useSecondChance", &AnswerCaptions::useSecondChance},
    {"answer.finish", &AnswerCaptions::finish},
    {"answer.secondChanceTitle", &AnswerCaptions::secondChanceTitle},
    {"answer.secondChanceUsed", &AnswerCaptions::secondChanceUsed},
    {"answer.secondChanceNext", &AnswerCaptions::secondChanceNext},
    {"answer.carryOn", &AnswerCaptions::carryOn},
    {"answer.gameOver", &AnswerCaptions::gameOver},
    {"answer.wrongAnswer", &AnswerCaptions::wrongAnswer},
    {"answer.timeOver", &AnswerCaptions::timeOver},
    {"answer.playAgain", &AnswerCaptions::playAgain},
    {"answer.finalTitle", &AnswerCaptions::finalTitle},
    {"answer.finalLine", &AnswerCaptions::finalLine},
    {"answer.rate", &AnswerCaptions::rate},
    {"answer.paused", &AnswerCaptions::paused},
    {"answer.resume", &AnswerCaptions::resume},
    {"answer.effects", &AnswerCaptions::effects},
    {"answer.music", &AnswerCaptions::music},
    {"answer.threeTitle", &AnswerCaptions::threeTitle},
    {"answer.threeLine", &AnswerCaptions::threeLine},
    {"answer.toFour", &AnswerCaptions::toFour},
    {"answer.moreGames", &AnswerCaptions::moreGames}};
static_assert(sizeof(kAnswerCaptionsKeys) / sizeof(kAnswerCaptionsKeys[0]) * sizeof(Caption) == sizeof(AnswerCaptions),
              "every field of AnswerCaptions has its catalog key");

// The texts in the screen's language, read from its catalog (views into the runtime's catalog).
AnswerCaptions answerCaptions(engine::Runtime& rt, Lang lang);

}  // namespace screens
