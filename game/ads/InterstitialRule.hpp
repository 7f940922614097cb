#pragma once
// When the interstitials between games show: after every `everyLevels`-th finished level of the
// level path, as the player leaves its congratulation panel, through the interstitial service
// (ReklamScript, which waits at most 2.5 s for one to load). Never in a duel, a series or practice,
// never with `everyLevels` 0 (a player who chose to play without adverts).
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class InterstitialRule : public engine::Component {
public:
    int everyLevels{3};
    int finishedLevels{0};  // of the level path, since the screen opened

    void start() override;
    void levelLeft();  // the player leaves a finished level's panel

private:
    engine::Ref<RegisterPlayer> player_;  // "GameController"
};
