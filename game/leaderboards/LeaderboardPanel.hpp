#pragma once
// The eight board panels of the leaderboard screen. They share one behaviour and differ only in
// their settings (board, title, tab, value, own entry), so they are one configurable component,
// `LeaderboardPanel`, and eight small classes that give it their settings and keep their names:
// each one's `Click` is the operation its tab or button calls.
//
//   Click: title (tab boards), titleTemizle, tabs (tab boards), then the top-10 query and, for
//   tab boards, the player's own entry. A reply fills the rows (or the own line) as a whole:
//   rows and a value of the board shown before never stay beside its entries.
//
// The widgets are the round controller's (Soal, "Core"); the language and the signed-in user
// name the player component's ("GameController"). A reply that comes back after another board
// was opened on the screen is dropped (Soal::boardsOpened): it would put one board's rows under
// another board's title.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"
#include "game/leaderboards/Dates.hpp"
#include "platform/backend/Messages.hpp"

class RegisterPlayer;
class Soal;

class LeaderboardPanel : public engine::Component {
public:
    static constexpr int kEntries = 10;  // every board query asks for ten

    struct Settings {
        std::string_view shortCode;                // "" for the daily panels: "day.day." + dd
        std::array<std::string_view, 3> titles{};  // Turkish, English, Spanish; empty: title unchanged
        engine::Ref<engine::Button> Soal::*tab{};  // the board's own tab; null: tabs unchanged
        std::string_view valueName{"p"};           // the entry's value shown on the right
        bool ownEntry{false};                      // asks the player's own entry (tab boards)
    };

    engine::Ref<Soal> gameController;             // "Core": the leaderboard screen's widgets
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"

    void start() override;
    void Click();

    [[nodiscard]] const Settings& settings() const { return settings_; }
    // The board this panel queries.
    [[nodiscard]] virtual std::string shortCode() const;

    LeaderboardPanel() = default;  // no board (what an empty reference reads as)

protected:
    explicit LeaderboardPanel(Settings settings) : settings_(settings) {}

private:
    void fillRows(int opened, const backend::LeaderboardDataResponse& reply);
    void ownEntry(int opened, const backend::LeaderboardEntriesResponse& reply);
    [[nodiscard]] bool stillShown(int opened) const;

    Settings settings_;
};

// The all-time board ("en"): no title, no tabs, no own entry.
class PanelAç : public LeaderboardPanel {
public:
    PanelAç();
    std::int32_t ranks{0};  // no behaviour
};

// The five tab boards: title, own tab, own entry.
class panelAç300Sn : public LeaderboardPanel {
public:
    panelAç300Sn();
    std::int32_t ranks{0};  // no behaviour
};
class panelAç5s : public LeaderboardPanel {
public:
    panelAç5s();
    std::int32_t ranks{0};  // no behaviour
};
class panelAçBp : public LeaderboardPanel {
public:
    panelAçBp();
    std::int32_t ranks{0};  // no behaviour
};
class panelAçDp : public LeaderboardPanel {
public:
    panelAçDp();
    std::int32_t ranks{0};  // no behaviour
};
class panelAçLevel : public LeaderboardPanel {
public:
    panelAçLevel();
    std::int32_t ranks{0};  // no behaviour
};

// The daily puzzles' board of today: "daily." + the UTC date, fixed when its screen starts; the
// player's own rank on the line at the bottom.
class DailySetBoard : public LeaderboardPanel {
public:
    DailySetBoard();
    void start() override;
    [[nodiscard]] std::string shortCode() const override { return code_; }

private:
    std::string code_;
};

// The two daily boards: "day.day." + the UTC date of the day the component was created (today)
// or the day before it (yesterday), fixed when its screen starts.
class panelAçBugün : public LeaderboardPanel {
public:
    panelAçBugün();
    dates::DateTime dt{};     // the UTC date-time at creation
    std::string dd;           // dt as "yyyyMMdd", set when the screen starts
    dates::DateTime today{};  // no behaviour
    void awake() override;
    void start() override;
    [[nodiscard]] std::string shortCode() const override;
};
class panelAçDün : public LeaderboardPanel {
public:
    panelAçDün();
    dates::DateTime dt{};     // the UTC date-time at creation
    dates::DateTime dt1{};    // dt minus one day, set when the screen starts
    std::string dd;           // dt1 as "yyyyMMdd"
    dates::DateTime today{};  // no behaviour
    void awake() override;
    void start() override;
    [[nodiscard]] std::string shortCode() const override;
};
