#pragma once
// The player's statistics: puzzles finished by mode, exact hits, the average distance, best
// scores, a distance histogram, the current and best daily streak. A signed-in player's are kept
// by the game service (the "stats" board: the latest values of each account, sent after every
// change, read back at the session start); without an account they are in the stats file of the
// data folder. A stats file that cannot be read is logged and counted from zero; nothing else is
// touched.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class PlayStats : public engine::Component {
public:
    static constexpr std::string_view kFile = "/tebrunstats.gd";
    static constexpr int kModes = 6;     // 0 the daily set, then the GameType codes 1 ... 5
    static constexpr int kBuckets = 12;  // distances 0 ... 9, 10 or more, no result

    struct Stats {
        std::array<int, kModes> puzzles{};  // finished: hit, or its time ran out
        int exact{0};
        std::int64_t distanceSum{0};  // over the puzzles with a result (exact ones count 0)
        int withResult{0};
        std::array<int, kBuckets> histogram{};
        int bestFive{0}, bestTimed{0}, bestDaily{0};
        int streak{0}, bestStreak{0};
        std::int64_t lastDailyDay{-1};  // the last day whose set was played on its day
        bool operator==(const Stats&) const = default;
    };

    // The statistics panel's value labels (set by the screen).
    std::array<engine::Ref<engine::Text>, kModes> puzzleTexts;
    engine::Ref<engine::Text> exactText, averageText, bestFiveText, bestTimedText, bestDailyText, streakText;
    std::array<engine::ObjectRef, kBuckets> bars;  // heights follow the histogram
    float barMaxHeight{120.0f};
    float barBottom{0.0f};

    void start() override;
    void update() override;  // a session start reads the account's statistics

    // A puzzle finished in `mode` (0 daily or a GameType code); distance -1: no result.
    void puzzle(int mode, int distance);
    void seriesEnd(int mode, int score);   // a best score of the five-puzzle or timed series, or the daily set
    void dailyOnItsDay(std::int64_t day);  // a daily set played on its day: the streak
    void show();                           // the panel's labels from the figures
    [[nodiscard]] const Stats& stats() const { return stats_; }
    [[nodiscard]] int currentStreak() const;  // 0 once a day was missed

    static constexpr int bucketOf(int distance) { return distance < 0 ? 11 : distance >= 10 ? 10 : distance; }

private:
    void changed();  // kept where the player's statistics live
    void save();
    void load();
    void upload();
    void download();

    Stats stats_;
    std::string session_;  // the signed-in user the figures belong to ("" offline)
};
