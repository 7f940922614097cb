#pragma once
// The five ways to play, as RegisterPlayer::gameType holds them: the code selects the rules of the
// puzzle on the board (where its time comes from, what a hit and a time-up do, whether a close
// result counts). The field stays a plain int; these name its values.
struct GameType {
    static constexpr int kLevelPath = 1;    // the 50-level path
    static constexpr int kDuel = 2;         // a duel against another player
    static constexpr int kFiveSeries = 3;   // five drawn puzzles; a close result scores too
    static constexpr int kTimedSeries = 4;  // as many puzzles as 100 seconds (and one extension) allow
    static constexpr int kPractice = 5;     // offline practice in three difficulties
};
