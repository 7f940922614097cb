#pragma once
// The titles and points boards on the leaderboard screen: "basLed1" in two views. The titles
// view lists the ten best players with the title they carry ("sev"), the strongest (10000
// points or more) in red; the points view lists the same players with their overall points
// ("bp"). `unvan` and `puant` switch between them. Neither view touches the board title, the
// five tabs or the player's own line.
#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Screens.hpp"
#include "engine/Widgets.hpp"
#include "platform/backend/Messages.hpp"

class RegisterPlayer;
class Soal;

class panelAçBaşarı : public engine::Component {
public:
    static constexpr int kEntries = 10;
    static constexpr std::int64_t kRedFrom = 10000;  // "bp" from which the title shows in red

    engine::Ref<Soal> gameController;             // "Core"
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"
    engine::Ref<engine::Button> unvan;            // the titles view; not interactive while it is on show
    engine::Ref<engine::Button> puant;            // the points view; likewise
    std::vector<engine::Template> iconPrefabs;    // no behaviour

    void start() override;
    void Click();  // opens the titles view
    void unvanGoster();
    void puanGoster();

private:
    void query(bool titles);
    void fill(int opened, bool titles, const backend::LeaderboardDataResponse& reply);
};
