#pragma once
// The board's hint: the next move of a shortest way from the numbers the player has left to the
// target (or to the closest value), shown on the row the move belongs to. A hint costs a star or
// a life (the player's setting, kept in the hint file) from a signed-in player's wallet, once per
// board: asking again before the board changes shows the same hint for nothing. Offline
// practice has no wallet and pays nothing; a duel has no hints.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"
#include "solver/Hint.hpp"

class gameManager;
class RegisterPlayer;

class BoardHint : public engine::Component {
public:
    static constexpr std::string_view kFile = "/tebrunhint.gd";

    engine::Ref<gameManager> board;
    engine::Ref<RegisterPlayer> player;  // found by tag "GameController" when missing
    engine::ObjectRef hintLabel;         // on the row of the move being built
    engine::ObjectRef hintButton;
    engine::Ref<engine::Text> buttonText;  // the hint button's caption and its price
    engine::Ref<engine::Text> costText;    // the settings switch
    std::vector<float> rowY;               // the rows' top edges, for the label

    // Texts of the screen's language.
    std::string caption, starCost, lifeCost, noStars, noLives, nothingCloser;

    bool payWithLife{false};  // the setting: a life instead of a star
    int hintsPaid{0};         // hints paid for in this run, for the statistics and the tests

    void start() override;
    void update() override;

    void ask();         // the hint button
    void toggleCost();  // the settings switch

    // The numbers the player has left on the board (a first number picked for the move being
    // built counts as left), in the board's order.
    static std::vector<std::int32_t> boardNumbers(const gameManager& board);

private:
    struct Shown {
        int row{-1};
        std::vector<std::int32_t> numbers;
        std::int32_t target{0};
        bool operator==(const Shown&) const = default;
    };
    Shown current() const;
    void showText(const std::string& text, int row);
    void showCost();
    bool pay();  // false (the reason shown) when the wallet cannot
    void save();
    void load();

    solver::Solver solver_;
    std::optional<Shown> shown_;  // the board the label stands for
    std::optional<Shown> paid_;   // the last board paid for
    std::string paidText_;
};
