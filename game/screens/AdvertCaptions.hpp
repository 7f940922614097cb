#pragma once
// Layout texts of the advert panels in the three languages: the house advert's card, the lives
// offers, the daily video gift, the rating prompt, and the answer round's start offer, joker and
// warning. One table per language keyed by field, as Captions.hpp does (a missing text does not
// build).
#include "game/screens/Captions.hpp"

namespace screens {

struct AdvertCaptions {
    // The house advert's card.
    Caption advert;
    Caption skip;
    Caption close;
    Caption watchToEnd;
    Caption rewardEarned;
    Caption levelsLine;
    Caption practiceLine;
    Caption fiveSeriesLine;
    Caption timedSeriesLine;
    Caption answerRoundLine;
    // Lives, the daily gift and what a video ended in.
    Caption watchForLives;
    Caption notReady;
    Caption advertsOff;  // the player chose to play without adverts
    Caption skipped;
    Caption livesFull;
    Caption livesFullLine;
    Caption dailyGift;
    Caption dailyGiftTaken;
    // The rating prompt.
    Caption rateTitle;
    Caption rateLine;
    Caption rateNow;
    Caption later;
    Caption thanks;
    Caption thanksNoStore;
    // The answer round's start offer, joker and warning.
    Caption offerTitle;
    Caption offerLine;
    Caption offerWatch;
    Caption dontShowAgain;
    Caption takeJoker;
    Caption joker;
    Caption doubled;
    Caption serviceUnreachable;
    Caption startOffer;
};

inline constexpr AdvertCaptions kAdvertTurkish{
    .advert = "Reklam",
    .skip = "Geç ›",
    .close = "Kapat",
    .watchToEnd = "Ödül için sonuna kadar izle",
    .rewardEarned = "Ödülü kazandın!",
    .levelsLine = "Bir bölümü bitir, bir hak kazan.",
    .practiceLine = "Üç zorluk, hak gerekmez.",
    .fiveSeriesLine = "Hedefe yaklaşmak da puan getirir.",
    .timedSeriesLine = "100 saniyede çözebildiğin kadar soru.",
    .answerRoundLine = "Ödül basamaklarında on altı soru.",
    .watchForLives = "▶ Reklam izle",
    .notReady = "Şu an gösterilecek reklam yok. Birazdan yeniden dene.",
    .advertsOff = "Reklamsız oynuyorsun: alıştırma hak istemez.",
    .skipped = "Reklam bitmeden kapandı: ödül yok.",
    .livesFull = "Hakların dolu",
    .livesFullLine = "10 haktan azın kaldığında yeniden gel.",
    .dailyGift = "▶ Günlük hediye",
    .dailyGiftTaken = "✓ Hediye alındı",
    .rateTitle = "Tebrun'u sevdin mi?",
    .rateLine = "Mağazada puan ver, bize çok yardımı olur.",
    .rateNow = "★ Şimdi puan ver",
    .later = "Sonra",
    .thanks = "Teşekkürler!",
    .thanksNoStore = "Bu bilgisayarda mağaza yok, bir şey açılmaz.",
    .offerTitle = "Yıldızlar iki katı",
    .offerLine = "Kısa bir reklam izle: bu turun her basamağı iki kat yıldız getirir, hak da kazanırsın.",
    .offerWatch = "▶ İzle (2×)",
    .dontShowAgain = "Bir daha gösterme",
    .takeJoker = "Jokeri al",
    .joker = "Joker: iki yanlış şık gider",
    .doubled = "2× yıldız",
    .serviceUnreachable = "Oyun sunucusuna ulaşılamadı. İkinci şansın yine de geçerli.",
    .startOffer = "Başlangıç teklifi",
};

inline constexpr AdvertCaptions kAdvertEnglish{
    .advert = "Advert",
    .skip = "Skip ›",
    .close = "Close",
    .watchToEnd = "Watch to the end for your reward",
    .rewardEarned = "Reward earned!",
    .levelsLine = "Finish a level, win a life.",
    .practiceLine = "Three difficulties, no lives needed.",
    .fiveSeriesLine = "Coming close to the target scores too.",
    .timedSeriesLine = "As many puzzles as you can in 100 seconds.",
    .answerRoundLine = "Sixteen questions up a prize ladder.",
    .watchForLives = "▶ Watch an advert",
    .notReady = "No advert is ready right now. Try again in a moment.",
    .advertsOff = "You play without adverts: practice needs no lives.",
    .skipped = "The advert closed before the end: no reward.",
    .livesFull = "Your lives are full",
    .livesFullLine = "Come back when you have fewer than 10.",
    .dailyGift = "▶ Daily gift",
    .dailyGiftTaken = "✓ Gift taken",
    .rateTitle = "Enjoying Tebrun?",
    .rateLine = "Rate it in the store: it helps us a lot.",
    .rateNow = "★ Rate now",
    .later = "Later",
    .thanks = "Thank you!",
    .thanksNoStore = "There is no store on this computer, so nothing opens.",
    .offerTitle = "Double stars",
    .offerLine = "Watch a short advert: every step of this series pays double stars, and you get lives.",
    .offerWatch = "▶ Watch (2×)",
    .dontShowAgain = "Don't show again",
    .takeJoker = "Take the joker",
    .joker = "Joker: two wrong answers go",
    .doubled = "2× stars",
    .serviceUnreachable = "The game service could not be reached. Your second chance goes ahead.",
    .startOffer = "Start offer",
};

inline constexpr AdvertCaptions kAdvertSpanish{
    .advert = "Anuncio",
    .skip = "Saltar ›",
    .close = "Cerrar",
    .watchToEnd = "Míralo hasta el final para tu premio",
    .rewardEarned = "¡Premio ganado!",
    .levelsLine = "Termina un nivel y gana una vida.",
    .practiceLine = "Tres dificultades, sin gastar vidas.",
    .fiveSeriesLine = "Acercarte al objetivo también puntúa.",
    .timedSeriesLine = "Tantos problemas como puedas en 100 segundos.",
    .answerRoundLine = "Dieciséis preguntas en una escalera de premios.",
    .watchForLives = "▶ Ver un anuncio",
    .notReady = "Ahora no hay ningún anuncio listo. Vuelve a intentarlo en un momento.",
    .advertsOff = "Juegas sin anuncios: la práctica no necesita vidas.",
    .skipped = "El anuncio se cerró antes del final: sin premio.",
    .livesFull = "Tus vidas están completas",
    .livesFullLine = "Vuelve cuando tengas menos de 10.",
    .dailyGift = "▶ Regalo diario",
    .dailyGiftTaken = "✓ Regalo recibido",
    .rateTitle = "¿Te gusta Tebrun?",
    .rateLine = "Puntúalo en la tienda: nos ayuda mucho.",
    .rateNow = "★ Puntuar ahora",
    .later = "Más tarde",
    .thanks = "¡Gracias!",
    .thanksNoStore = "En este ordenador no hay tienda, así que no se abre nada.",
    .offerTitle = "Estrellas dobles",
    .offerLine = "Mira un anuncio corto: cada escalón de esta serie da el doble de estrellas, y ganas vidas.",
    .offerWatch = "▶ Ver (2×)",
    .dontShowAgain = "No volver a mostrar",
    .takeJoker = "Tomar el comodín",
    .joker = "Comodín: fuera dos falsas",
    .doubled = "2× estrellas",
    .serviceUnreachable = "No se pudo contactar con el servicio del juego. Tu segunda oportunidad sigue en pie.",
    .startOffer = "Oferta inicial",
};

inline constexpr const AdvertCaptions& advertCaptions(Lang lang) {
    return lang == Lang::En ? kAdvertEnglish : lang == Lang::Es ? kAdvertSpanish : kAdvertTurkish;
}

}  // namespace screens
