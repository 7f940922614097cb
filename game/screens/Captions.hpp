#pragma once
// Texts of the layout itself (menu captions, button labels, panel titles), read from the
// language's translation catalog (assets/text/<code>.po; game/Texts.hpp). Every text the game
// writes at run time comes from the components, through the same catalogs.
//
// A struct of captions is filled by its key table below it: a field without its key does not
// build, and a key the catalog lacks shows as the key (the catalog test names it).
#include <string_view>
#include <utility>

namespace engine {
class Runtime;
}

namespace screens {

enum class Lang { Tr = 0, En = 1, Es = 2 };  // the screen's sceneNo

// The catalog of a screen language ("tr", "en", "es").
std::string_view languageCode(Lang lang);

// One layout text; reads as the string_view it holds (a view into the runtime's catalog).
struct Caption {
    constexpr Caption() = default;
    constexpr Caption(std::string_view s) : text(s) {}  // NOLINT: implicit on purpose
    constexpr operator std::string_view() const { return text; }
    std::string_view text;
};

struct Captions {
    Caption title;
    Caption subtitle;
    Caption levels;
    Caption practice;
    Caption fiveSeries;
    Caption timedSeries;
    Caption settings;
    Caption back;
    Caption menu;
    // Practice
    Caption chooseDifficulty;
    Caption easy, normal, hard;  // shown beside the component's own difficulty names
    Caption getReady;
    Caption answerRound;  // the answer-choice round's entry
    // Board
    Caption clear;
    Caption solution;
    Caption target;
    Caption timeLeft;
    Caption undo;  // undo last move
    Caption hint;
    Caption hintCost;  // the settings line: what a hint costs
    Caption costStar, costLife;
    Caption noStars, hintNoLives, nothingCloser;  // on the hint's row
    // Daily puzzles
    Caption daily;         // the menu entry and the panel's title
    Caption dailyToday;    // today's set
    Caption dailyArchive;  // earlier days, without points
    Caption dailyPlay;
    Caption dailyPlayed;                                             // today's set is played
    Caption dailySent, dailyAlreadyIn, dailyNotSent, dailyNoPoints;  // the end panel's status
    Caption dailyEndArchive;                                         // the end panel's title for an archive day
    Caption dailyBoard, dailyBoardEmpty, dailyNoRank;  // the day's daily board: heading, none yet, no own result
    Caption copy;                                      // the share text to the clipboard
    Caption copied;
    // Statistics
    Caption stats, statsPlayed, duels, statsExact, statsAverage, statsBest, statsStreak, statsHistogram;
    // Results
    Caption won;
    Caption wonLine;
    Caption lost;
    Caption lostLine;
    Caption again;
    Caption levelDone;
    Caption levelDoneLine;
    Caption nextLevel;
    Caption levelMap;
    Caption timeUp;
    Caption timeUpLine;
    Caption retry;
    Caption wellDone;
    // Level map and level panel
    Caption page;
    Caption start;
    // Five-puzzle series
    Caption seriesPoints;
    Caption seriesTotal;
    Caption seriesDistance;
    Caption seriesEnd;
    Caption rank;
    Caption nextPuzzle;
    // Timed series
    Caption extendTitle;
    Caption extendLine;
    Caption extendYes;
    Caption extendNo;
    Caption solved;
    Caption correct;
    // Lives
    Caption lives;
    Caption noLives;
    Caption noLivesLine;
    Caption ok;
    // Settings
    Caption effects;
    Caption music;
    Caption sound;
    Caption soundOn;
    Caption soundOff;
    Caption language;
    Caption close;
    // Start, sign-up and sign-in, offline
    Caption play;
    Caption autoSignInOn;
    Caption autoSignInOff;
    Caption turnOff;
    Caption quit;
    Caption signUp;
    Caption signIn;
    Caption playOffline;
    Caption userName;
    Caption password;
    Caption country;
    Caption chooseCountry;
    Caption autoSignIn;
    Caption offlineTitle;
    Caption offlineLine;
    Caption unreachable;
    Caption connecting;
    Caption warning;
    // Game panel, profile, title, update
    Caption profile;
    Caption overallPoints;
    Caption levelPoints;
    Caption duelPoints;
    Caption noTitle;
    Caption noTitleLine;
    Caption newVersion;
    // Duels
    Caption duel;
    Caption onlinePlayers;
    Caption refresh;
    Caption inviteTitle;
    Caption invite;
    Caption waitingAnswer;
    Caption declined;
    Caption declinedLine;
    Caption invitedLine;
    Caption accept;
    Caption decline;
    Caption duelStarts;
    Caption against;
    Caption waitingOpponent;
    Caption waitingOpponentLine;
    Caption duelWon;
    Caption duelLost;
    Caption duelDrawn;
    Caption duelDrawnLine;
    Caption leaveTitle;
    Caption leaveDuel;
    Caption leaveOther;
    Caption leave;
    Caption stay;
    // Main panel: boards, achievements, daily rewards
    Caption boards;
    Caption achievements;
    Caption dailyReward;
    Caption dailyRewardLine;
    Caption yesterdayWinner;
    Caption yesterdayWinnerLine;
    // Leaderboard screen: the five tabs, the other boards and their headings
    Caption tabLevels, tabBest, tabDuels, tabTimed, tabFive;
    Caption allTime, today, yesterday, titles, points;
    Caption headingAllTime, headingToday, headingYesterday, headingTitles, headingPoints;
    // Achievements
    Caption viewDaily, viewLevels, viewPoints, viewStars;
    Caption dailyStars, dailyVideo, yesterdayLeader;
    Caption fromLevel;  // "Level 11+" of a star rank, before the number
    Caption newAchievement;
    Caption levelsFinished;
};

// Every field and the catalog key it is read from ("caption." + the field's name).
inline constexpr std::pair<std::string_view, Caption Captions::*> kCaptionsKeys[] = {
    {"caption.title", &Captions::title},
    {"caption.subtitle", &Captions::subtitle},
    {"caption.levels", &Captions::levels},
    {"caption.practice", &Captions::practice},
    {"caption.fiveSeries", &Captions::fiveSeries},
    {"caption.timedSeries", &Captions::timedSeries},
    {"caption.settings", &Captions::settings},
    {"caption.back", &Captions::back},
    {"caption.menu", &Captions::menu},
    {"caption.chooseDifficulty", &Captions::chooseDifficulty},
    {"caption.easy", &Captions::easy},
    {"caption.normal", &Captions::normal},
    {"caption.hard", &Captions::hard},
    {"caption.getReady", &Captions::getReady},
    {"caption.answerRound", &Captions::answerRound},
    {"caption.clear", &Captions::clear},
    {"caption.solution", &Captions::solution},
    {"caption.target", &Captions::target},
    {"caption.timeLeft", &Captions::timeLeft},
    {"caption.undo", &Captions::undo},
    {"caption.hint", &Captions::hint},
    {"caption.hintCost", &Captions::hintCost},
    {"caption.costStar", &Captions::costStar},
    {"caption.costLife", &Captions::costLife},
    {"caption.noStars", &Captions::noStars},
    {"caption.hintNoLives", &Captions::hintNoLives},
    {"caption.nothingCloser", &Captions::nothingCloser},
    {"caption.daily", &Captions::daily},
    {"caption.dailyToday", &Captions::dailyToday},
    {"caption.dailyArchive", &Captions::dailyArchive},
    {"caption.dailyPlay", &Captions::dailyPlay},
    {"caption.dailyPlayed", &Captions::dailyPlayed},
    {"caption.dailySent", &Captions::dailySent},
    {"caption.dailyAlreadyIn", &Captions::dailyAlreadyIn},
    {"caption.dailyNotSent", &Captions::dailyNotSent},
    {"caption.dailyNoPoints", &Captions::dailyNoPoints},
    {"caption.dailyEndArchive", &Captions::dailyEndArchive},
    {"caption.dailyBoard", &Captions::dailyBoard},
    {"caption.dailyBoardEmpty", &Captions::dailyBoardEmpty},
    {"caption.dailyNoRank", &Captions::dailyNoRank},
    {"caption.copy", &Captions::copy},
    {"caption.copied", &Captions::copied},
    {"caption.stats", &Captions::stats},
    {"caption.statsPlayed", &Captions::statsPlayed},
    {"caption.duels", &Captions::duels},
    {"caption.statsExact", &Captions::statsExact},
    {"caption.statsAverage", &Captions::statsAverage},
    {"caption.statsBest", &Captions::statsBest},
    {"caption.statsStreak", &Captions::statsStreak},
    {"caption.statsHistogram", &Captions::statsHistogram},
    {"caption.won", &Captions::won},
    {"caption.wonLine", &Captions::wonLine},
    {"caption.lost", &Captions::lost},
    {"caption.lostLine", &Captions::lostLine},
    {"caption.again", &Captions::again},
    {"caption.levelDone", &Captions::levelDone},
    {"caption.levelDoneLine", &Captions::levelDoneLine},
    {"caption.nextLevel", &Captions::nextLevel},
    {"caption.levelMap", &Captions::levelMap},
    {"caption.timeUp", &Captions::timeUp},
    {"caption.timeUpLine", &Captions::timeUpLine},
    {"caption.retry", &Captions::retry},
    {"caption.wellDone", &Captions::wellDone},
    {"caption.page", &Captions::page},
    {"caption.start", &Captions::start},
    {"caption.seriesPoints", &Captions::seriesPoints},
    {"caption.seriesTotal", &Captions::seriesTotal},
    {"caption.seriesDistance", &Captions::seriesDistance},
    {"caption.seriesEnd", &Captions::seriesEnd},
    {"caption.rank", &Captions::rank},
    {"caption.nextPuzzle", &Captions::nextPuzzle},
    {"caption.extendTitle", &Captions::extendTitle},
    {"caption.extendLine", &Captions::extendLine},
    {"caption.extendYes", &Captions::extendYes},
    {"caption.extendNo", &Captions::extendNo},
    {"caption.solved", &Captions::solved},
    {"caption.correct", &Captions::correct},
    {"caption.lives", &Captions::lives},
    {"caption.noLives", &Captions::noLives},
    {"caption.noLivesLine", &Captions::noLivesLine},
    {"caption.ok", &Captions::ok},
    {"caption.effects", &Captions::effects},
    {"caption.music", &Captions::music},
    {"caption.sound", &Captions::sound},
    {"caption.soundOn", &Captions::soundOn},
    {"caption.soundOff", &Captions::soundOff},
    {"caption.language", &Captions::language},
    {"caption.close", &Captions::close},
    {"caption.play", &Captions::play},
    {"caption.autoSignInOn", &Captions::autoSignInOn},
    {"caption.autoSignInOff", &Captions::autoSignInOff},
    {"caption.turnOff", &Captions::turnOff},
    {"caption.quit", &Captions::quit},
    {"caption.signUp", &Captions::signUp},
    {"caption.signIn", &Captions::signIn},
    {"caption.playOffline", &Captions::playOffline},
    {"caption.userName", &Captions::userName},
    {"caption.password", &Captions::password},
    {"caption.country", &Captions::country},
    {"caption.chooseCountry", &Captions::chooseCountry},
    {"caption.autoSignIn", &Captions::autoSignIn},
    {"caption.offlineTitle", &Captions::offlineTitle},
    {"caption.offlineLine", &Captions::offlineLine},
    {"caption.unreachable", &Captions::unreachable},
    {"caption.connecting", &Captions::connecting},
    {"caption.warning", &Captions::warning},
    {"caption.profile", &Captions::profile},
    {"caption.overallPoints", &Captions::overallPoints},
    {"caption.levelPoints", &Captions::levelPoints},
    {"caption.duelPoints", &Captions::duelPoints},
    {"caption.noTitle", &Captions::noTitle},
    {"caption.noTitleLine", &Captions::noTitleLine},
    {"caption.newVersion", &Captions::newVersion},
    {"caption.duel", &Captions::duel},
    {"caption.onlinePlayers", &Captions::onlinePlayers},
    {"caption.refresh", &Captions::refresh},
    {"caption.inviteTitle", &Captions::inviteTitle},
    {"caption.invite", &Captions::invite},
    {"caption.waitingAnswer", &Captions::waitingAnswer},
    {"caption.declined", &Captions::declined},
    {"caption.declinedLine", &Captions::declinedLine},
    {"caption.invitedLine", &Captions::invitedLine},
    {"caption.accept", &Captions::accept},
    {"caption.decline", &Captions::decline},
    {"caption.duelStarts", &Captions::duelStarts},
    {"caption.against", &Captions::against},
    {"caption.waitingOpponent", &Captions::waitingOpponent},
    {"caption.waitingOpponentLine", &Captions::waitingOpponentLine},
    {"caption.duelWon", &Captions::duelWon},
    {"caption.duelLost", &Captions::duelLost},
    {"caption.duelDrawn", &Captions::duelDrawn},
    {"caption.duelDrawnLine", &Captions::duelDrawnLine},
    {"caption.leaveTitle", &Captions::leaveTitle},
    {"caption.leaveDuel", &Captions::leaveDuel},
    {"caption.leaveOther", &Captions::leaveOther},
    {"caption.leave", &Captions::leave},
    {"caption.stay", &Captions::stay},
    {"caption.boards", &Captions::boards},
    {"caption.achievements", &Captions::achievements},
    {"caption.dailyReward", &Captions::dailyReward},
    {"caption.dailyRewardLine", &Captions::dailyRewardLine},
    {"caption.yesterdayWinner", &Captions::yesterdayWinner},
    {"caption.yesterdayWinnerLine", &Captions::yesterdayWinnerLine},
    {"caption.tabLevels", &Captions::tabLevels},
    {"caption.tabBest", &Captions::tabBest},
    {"caption.tabDuels", &Captions::tabDuels},
    {"caption.tabTimed", &Captions::tabTimed},
    {"caption.tabFive", &Captions::tabFive},
    {"caption.allTime", &Captions::allTime},
    {"caption.today", &Captions::today},
    {"caption.yesterday", &Captions::yesterday},
    {"caption.titles", &Captions::titles},
    {"caption.points", &Captions::points},
    {"caption.headingAllTime", &Captions::headingAllTime},
    {"caption.headingToday", &Captions::headingToday},
    {"caption.headingYesterday", &Captions::headingYesterday},
    {"caption.headingTitles", &Captions::headingTitles},
    {"caption.headingPoints", &Captions::headingPoints},
    {"caption.viewDaily", &Captions::viewDaily},
    {"caption.viewLevels", &Captions::viewLevels},
    {"caption.viewPoints", &Captions::viewPoints},
    {"caption.viewStars", &Captions::viewStars},
    {"caption.dailyStars", &Captions::dailyStars},
    {"caption.dailyVideo", &Captions::dailyVideo},
    {"caption.yesterdayLeader", &Captions::yesterdayLeader},
    {"caption.fromLevel", &Captions::fromLevel},
    {"caption.newAchievement", &Captions::newAchievement},
    {"caption.levelsFinished", &Captions::levelsFinished}};
static_assert(sizeof(kCaptionsKeys) / sizeof(kCaptionsKeys[0]) * sizeof(Caption) == sizeof(Captions),
              "every field of Captions has its catalog key");

// The texts in the screen's language, read from its catalog (views into the runtime's catalog).
Captions captions(engine::Runtime& rt, Lang lang);

}  // namespace screens
