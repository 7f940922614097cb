#pragma once
// Layout texts of the answer-choice round's screen ("dörtlü") and of "üçlü", one table per
// language keyed by field, as Captions.hpp does for the main screens (a missing text does not
// build). The texts the round's components write at run time come from the components.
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

inline constexpr AnswerCaptions kAnswerTurkish{
    .ladderTitle = "Ödül basamakları",
    .play = "▶ Oyna",
    .menu = "Menü",
    .points = "Puan",
    .prize = "Ödül",
    .target = "HEDEF",
    .correct = "✔ Doğru!",
    .wrong = "✖ Yanlış!",
    .wrongTitle = "Yanlış cevap",
    .secondChanceLine = "Kısa bir reklam izle, bir kez ikinci şans kazan.",
    .useSecondChance = "▶ İzle: ikinci şans",
    .finish = "Oyunu bitir",
    .secondChanceTitle = "İkinci şans",
    .secondChanceUsed = "Kullanılan hak:",
    .secondChanceNext = "Aynı basamakta yeni bir soru.",
    .carryOn = "Devam",
    .gameOver = "Oyun bitti",
    .wrongAnswer = "Yanlış cevap",
    .timeOver = "Süre doldu",
    .playAgain = "Yeniden oyna",
    .finalTitle = "Tebrikler!",
    .finalLine = "16 sorunun hepsini bildin.",
    .rate = "★ Puan ver",
    .paused = "Durduruldu",
    .resume = "Devam",
    .effects = "Efekt",
    .music = "Müzik",
    .threeTitle = "Üçlü",
    .threeLine = "Üç şıklı cevap turunun ekranı. Bu sürümde sorusu yok: dört şıklı tur Dörtlü'de.",
    .toFour = "Dörtlü",
    .moreGames = "Diğer oyunlarımız",
};

inline constexpr AnswerCaptions kAnswerEnglish{
    .ladderTitle = "Prize ladder",
    .play = "▶ Play",
    .menu = "Menu",
    .points = "Points",
    .prize = "Prize",
    .target = "TARGET",
    .correct = "✔ Correct!",
    .wrong = "✖ Wrong!",
    .wrongTitle = "Wrong answer",
    .secondChanceLine = "Watch a short advert for your one second chance.",
    .useSecondChance = "▶ Watch and retry",
    .finish = "End the game",
    .secondChanceTitle = "Second chance",
    .secondChanceUsed = "Chances used:",
    .secondChanceNext = "A new question on the same step.",
    .carryOn = "Continue",
    .gameOver = "Game over",
    .wrongAnswer = "Wrong answer",
    .timeOver = "Time is up",
    .playAgain = "Play again",
    .finalTitle = "Congratulations!",
    .finalLine = "You answered all 16 questions.",
    .rate = "★ Rate the game",
    .paused = "Paused",
    .resume = "Resume",
    .effects = "Effects",
    .music = "Music",
    .threeTitle = "Üçlü",
    .threeLine =
        "The screen of the three-choice round. It has no questions in this version: the four-choice "
        "round is Dörtlü.",
    .toFour = "Dörtlü",
    .moreGames = "More of our games",
};

inline constexpr AnswerCaptions kAnswerSpanish{
    .ladderTitle = "Escalera de premios",
    .play = "▶ Jugar",
    .menu = "Menú",
    .points = "Puntos",
    .prize = "Premio",
    .target = "OBJETIVO",
    .correct = "✔ ¡Correcto!",
    .wrong = "✖ ¡Incorrecto!",
    .wrongTitle = "Respuesta incorrecta",
    .secondChanceLine = "Mira un anuncio corto para tu única segunda oportunidad.",
    .useSecondChance = "▶ Ver y reintentar",
    .finish = "Terminar",
    .secondChanceTitle = "Segunda oportunidad",
    .secondChanceUsed = "Usadas:",
    .secondChanceNext = "Una pregunta nueva en el mismo escalón.",
    .carryOn = "Seguir",
    .gameOver = "Fin del juego",
    .wrongAnswer = "Respuesta incorrecta",
    .timeOver = "Se acabó el tiempo",
    .playAgain = "Jugar otra vez",
    .finalTitle = "¡Enhorabuena!",
    .finalLine = "Acertaste las 16 preguntas.",
    .rate = "★ Valora el juego",
    .paused = "En pausa",
    .resume = "Seguir",
    .effects = "Efectos",
    .music = "Música",
    .threeTitle = "Üçlü",
    .threeLine =
        "La pantalla de la ronda de tres opciones. En esta versión no tiene preguntas: la ronda de cuatro "
        "opciones es Dörtlü.",
    .toFour = "Dörtlü",
    .moreGames = "Más juegos nuestros",
};

inline constexpr const AnswerCaptions& answerCaptions(Lang lang) {
    return lang == Lang::En ? kAnswerEnglish : lang == Lang::Es ? kAnswerSpanish : kAnswerTurkish;
}

}  // namespace screens
