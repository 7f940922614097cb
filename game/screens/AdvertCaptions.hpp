#pragma once
// Layout texts of the advert panels in the three languages: the house advert's card, the lives
// offers, the daily video gift, the rating prompt, and the answer round's start offer, joker and
// warning. Read from the catalogs as Captions.hpp says.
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

// Every field and the catalog key it is read from ("advert." + the field's name).
inline constexpr std::pair<std::string_view, Caption AdvertCaptions::*> kAdvertCaptionsKeys[] = {
    {"advert.advert", &AdvertCaptions::advert},
    {"advert.skip", &AdvertCaptions::skip},
    {"advert.close", &AdvertCaptions::close},
    {"advert.watchToEnd", &AdvertCaptions::watchToEnd},
    {"advert.rewardEarned", &AdvertCaptions::rewardEarned},
    {"advert.levelsLine", &AdvertCaptions::levelsLine},
    {"advert.practiceLine", &AdvertCaptions::practiceLine},
    {"advert.fiveSeriesLine", &AdvertCaptions::fiveSeriesLine},
    {"advert.timedSeriesLine", &AdvertCaptions::timedSeriesLine},
    {"advert.answerRoundLine", &AdvertCaptions::answerRoundLine},
    {"advert.watchForLives", &AdvertCaptions::watchForLives},
    {"advert.notReady", &AdvertCaptions::notReady},
    {"advert.advertsOff", &AdvertCaptions::advertsOff},
    {"advert.skipped", &AdvertCaptions::skipped},
    {"advert.livesFull", &AdvertCaptions::livesFull},
    {"advert.livesFullLine", &AdvertCaptions::livesFullLine},
    {"advert.dailyGift", &AdvertCaptions::dailyGift},
    {"advert.dailyGiftTaken", &AdvertCaptions::dailyGiftTaken},
    {"advert.rateTitle", &AdvertCaptions::rateTitle},
    {"advert.rateLine", &AdvertCaptions::rateLine},
    {"advert.rateNow", &AdvertCaptions::rateNow},
    {"advert.later", &AdvertCaptions::later},
    {"advert.thanks", &AdvertCaptions::thanks},
    {"advert.thanksNoStore", &AdvertCaptions::thanksNoStore},
    {"advert.offerTitle", &AdvertCaptions::offerTitle},
    {"advert.offerLine", &AdvertCaptions::offerLine},
    {"advert.offerWatch", &AdvertCaptions::offerWatch},
    {"advert.dontShowAgain", &AdvertCaptions::dontShowAgain},
    {"advert.takeJoker", &AdvertCaptions::takeJoker},
    {"advert.joker", &AdvertCaptions::joker},
    {"advert.doubled", &AdvertCaptions::doubled},
    {"advert.serviceUnreachable", &AdvertCaptions::serviceUnreachable},
    {"advert.startOffer", &AdvertCaptions::startOffer}};
static_assert(sizeof(kAdvertCaptionsKeys) / sizeof(kAdvertCaptionsKeys[0]) * sizeof(Caption) == sizeof(AdvertCaptions),
              "every field of AdvertCaptions has its catalog key");

// The texts in the screen's language, read from its catalog (views into the runtime's catalog).
AdvertCaptions advertCaptions(engine::Runtime& rt, Lang lang);

}  // namespace screens
