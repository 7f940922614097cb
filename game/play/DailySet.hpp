#pragma once
// The daily puzzles: every UTC day (the runtime's clock) the same five puzzles for every player,
// graded from easy to hard (solver/Daily.hpp), played as the five-puzzle series plays (30 s
// each, points for speed and for coming close). Today's set sends its points to the daily board
// once (the server refuses a second result); a day of the archive plays without points. After
// the set the end panel shows a share text: one line per puzzle, its distance and seconds as
// symbols, no number of the puzzles.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"
#include "solver/Daily.hpp"

class Soal;
class RegisterPlayer;
class gameManager;

class DailySet : public engine::Component {
public:
    static constexpr std::string_view kFile = "/tebrundaily.gd";
    static constexpr int kArchiveDays = 6;  // the days before today the panel offers
    static constexpr int kSeconds = 30;     // each puzzle's time, as in the five-puzzle series

    // One puzzle's outcome: its distance (0 exact, -1 no result) and the seconds it took.
    struct Outcome {
        int distance{-1};
        int seconds{kSeconds};
    };

    engine::Ref<Soal> soal;
    engine::Ref<gameManager> board;
    engine::Ref<RegisterPlayer> player;
    // The daily panel.
    engine::Ref<engine::Text> todayText;
    engine::ObjectRef playToday;
    std::array<engine::Ref<engine::Text>, kArchiveDays> archiveTexts;
    // Today's daily board on the panel and the day's on the end panel: the top three, then the
    // player's own line.
    static constexpr int kBoardLines = 4;
    using BoardLines = std::array<engine::Ref<engine::Text>, kBoardLines>;
    BoardLines panelBoard, endBoard;
    // Fills a day's lines from its board ("daily." + yyyyMMdd); the leaderboards' reader.
    std::function<void(const std::string& shortCode, const BoardLines& lines)> boardReader;
    // The end panel.
    engine::ObjectRef endPanel;
    engine::Ref<engine::Text> endTitle, endDate, endPoints, endStatus, shareLabel;
    // Texts of the screen's language.
    std::string playedToday, sent, alreadyIn, notSent, archiveNoPoints, titleToday, titleArchive, copy, copied, noRank,
        boardEmpty;                      // the board's own line without an entry, its first line without entries
    engine::Ref<engine::Text> copyText;  // the copy button's caption

    void start() override;

    void openPanel();               // the dates of today and the archive, today's state
    void play(std::int64_t day);    // a day's set on the board
    void playArchive(int daysAgo);  // 1 ... kArchiveDays
    // The five-puzzle series' start: true when it is this set's (a play() just before), false
    // for the series itself (the set is not active any more).
    bool takeStart();
    [[nodiscard]] bool active() const { return active_; }
    // Today's set on the board, played for points: no solution is offered.
    [[nodiscard]] bool scored() const { return active_ && scoring_; }
    // Puzzle i (0 ... 4) of the set onto the board, with its solution lines.
    void put(int index);
    void record(int distance, int seconds);  // the outcome of the puzzle on the board
    void finish(int points);                 // the end of the set: the end panel, the daily board
    void leave(int points);                  // the board left mid-set: today's attempt ends with these
    void copyShare();                        // the share text to the clipboard; the button says so

    [[nodiscard]] std::int64_t today() const;
    [[nodiscard]] std::int64_t day() const { return day_; }
    [[nodiscard]] const std::string& lastShare() const { return share_; }
    // The daily board of a day: "daily." and yyyyMMdd.
    static std::string boardCode(std::int64_t day);

    // "Tebrun 2026-12-24 · 410" and a line per puzzle: "1 ■■■ ▂" (distance: ■■■ exact, ■■□ 1-3
    // away, ■□□ 4-9 away, □□□ no result; seconds: ▁ up to 5, ▂ 10, ▃ 15, ▅ 20, ▆ 25, ▇ more).
    static std::string shareText(std::int64_t day, int points, const std::array<Outcome, solver::kDailyPuzzles>& o);
    static std::string dateText(std::int64_t day);  // "2026-12-24"

private:
    void save();
    void load();
    void post(int points);  // today's result to the daily board; the end panel's status says how it went
    void showBoard(std::int64_t day, const BoardLines& lines);

    solver::Solver solver_;
    std::array<solver::DailyPuzzle, solver::kDailyPuzzles> set_{};
    std::array<Outcome, solver::kDailyPuzzles> outcomes_{};
    std::int64_t day_{0};
    int current_{0};
    bool pending_{false};
    bool active_{false};
    bool scoring_{false};         // the set on the board is today's attempt
    std::int64_t playedDay_{-1};  // the last day whose set was played for points (the daily file)
    std::string share_;
};
