#pragma once
// The achievement boards and the rule behind each view. An achievement is earned from the
// player's own values, one rule per view:
//   günBaşarıları    today's daily rewards: the login stars, the daily video, yesterday's win
//                    (each earned when its day stamp is today's server day, tarih);
//   bölümBaşarıları  levels finished on the level path (playerLevel - 1): 1, 10, 20, 30, 40, 50;
//   puanBaşarıları   overall points (bp): 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000;
//   yıldızBaşarıları the star rank of the level reached (playerYıldız): 1 to 5 stars.
// Each view's Click shows the mark (an object of its list) of every achievement earned and
// hides the others. A level or points achievement reached while playing is announced on the
// achievement panel (bitenBaşarı) and posted to the news ticker (AchievementWatch).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;
class Soal;

namespace achievements {

inline constexpr std::array<int, 6> kLevelsFinished{1, 10, 20, 30, 40, 50};
inline constexpr std::array<int, 8> kPoints{500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
inline constexpr int kStarRanks = 5;
inline constexpr int kDailyRewards = 3;  // login stars, daily video, yesterday's win

// How many of each view's achievements the player has: a prefix of its thresholds.
int levelsEarned(const RegisterPlayer& p);
int pointsEarned(const RegisterPlayer& p);
int starsEarned(const RegisterPlayer& p);
// Today's daily rewards had, in the order above.
std::array<bool, kDailyRewards> dailyEarned(const RegisterPlayer& p);

// The text of a level or points achievement, in the player's language (the ticker shows it to
// every player as it was posted).
std::string levelsText(engine::Runtime& rt, int sceneNo, int levels);
std::string pointsText(engine::Runtime& rt, int sceneNo, int points);

}  // namespace achievements

// Today's daily rewards.
class günBaşarıları : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;
    std::vector<engine::ObjectRef> gos;  // one mark per daily reward
    void start() override;
    void Click();

private:
    int t{0};  // daily rewards had today
};

// Levels finished.
class bölümBaşarıları : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;
    std::vector<engine::ObjectRef> gos;  // one mark per milestone
    void start() override;
    void Click();

private:
    int t{0};  // milestones reached
};

// Overall points bands.
class puanBaşarıları : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;
    std::vector<engine::ObjectRef> gos;  // one mark per band
    void start() override;
    void Click();
};

// Star ranks.
class yıldızBaşarıları : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;
    engine::ObjectRef y1, y2, y3, y4, y5, y6, y7, y8, y9, y10;           // no behaviour
    engine::ObjectRef y11, y12, y13, y14, y15, y16, y17, y18, y19, y20;  // no behaviour
    std::vector<engine::ObjectRef> gos1;                                 // one mark per star rank
    std::vector<engine::ObjectRef> gos2;                                 // no behaviour
    engine::Ref<engine::Text> t1, t2, t3, t4, t5;                        // the ranks' captions (the screen's)
    std::int32_t gunIndex{0};                                            // star ranks earned
    std::int32_t rekIndex{0};                                            // no behaviour
    void start() override;
    void Click();
};

// The panel announcing an achievement just reached: its OK counts towards the next interstitial.
class bitenBaşarı : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;
    engine::Ref<engine::Text> bölüm;  // levels finished
    engine::Ref<engine::Text> puan;   // overall points
    void start() override;
    void OnClick();
};

// Watches the player's values while the game panel is on show: a level or points achievement
// reached since the profile came down is announced once (its text in Soal.başarıText, the panel
// shown) and posted to the ticker (RegisterPlayer::başarıMesajKayıt). Values that come with a
// profile download are the starting point, never an announcement.
class AchievementWatch : public engine::Component {
public:
    engine::Ref<RegisterPlayer> player;
    engine::Ref<Soal> soal;
    engine::Ref<bitenBaşarı> panel;  // on the announcing panel
    engine::ObjectRef panelRoot;     // shown to announce

    void update() override;

private:
    bool based_{false};
    std::string user_;
    int levels_{0};
    int points_{0};
};
