#include "game/leaderboards/panelAcBasari.hpp"

#include "game/backend/gsmanager.hpp"
#include "game/leaderboards/BoardRows.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

void panelAçBaşarı::start() {
    gameController = findWithTag("Core")->getComponent<Soal>();
    gameController2 = findWithTag("GameController")->getComponent<RegisterPlayer>();
}

void panelAçBaşarı::Click() {
    unvan->interactable = false;
    puant->interactable = true;
    unvanGoster();
}

void panelAçBaşarı::unvanGoster() {
    gameController->titleTemizle();
    unvan->interactable = false;
    puant->interactable = true;
    boards::clearRows(*gameController);
    query(true);
}

void panelAçBaşarı::puanGoster() {
    unvan->interactable = true;
    puant->interactable = false;
    gameController->titleTemizle();
    boards::clearRows(*gameController);
    query(false);
}

void panelAçBaşarı::query(bool titles) {
    const int opened = ++gameController->boardsOpened;
    gsmanager::request(
        backend::LeaderboardDataRequest{{"basLed1", kEntries}},
        [this, opened, titles](const backend::LeaderboardDataResponse& r) { fill(opened, titles, r); }, this);
}

void panelAçBaşarı::fill(int opened, bool titles, const backend::LeaderboardDataResponse& reply) {
    Soal& s = *gameController;
    if (opened != s.boardsOpened) {
        log("Leaderboard reply for a board no longer shown; dropped");
        return;
    }
    if (reply.hasErrors) {
        log(boards::kError);
        return;
    }
    log(boards::kFound);
    for (const backend::LeaderboardEntry& e : reply.data) {
        const std::string points = boards::valueText(e.values, "bp");
        log("Rank:" + std::to_string(e.rank) + " Name:" + e.displayName + points);
        if (e.rank < 1 || e.rank > boards::kRows) continue;
        const int rank = static_cast<int>(e.rank);
        // The titles view keeps three spaces for all ten ranks; the points view one after 10.
        const char* separator = titles || rank < 10 ? ".   " : ". ";
        boards::leftRow(s, rank)->text = std::to_string(rank) + separator + boards::rowName(e.displayName);
        if (titles) {
            // "sev" is the server's title name of the points, not a player's text.
            const std::string title = boards::valueText(e.values, "sev");
            const bool strongest = e.values.getLong("bp").value_or(0) >= kRedFrom;
            boards::rightRow(s, rank)->text = strongest ? "<color=red>" + title + "</color>" : title;
        } else {
            boards::rightRow(s, rank)->text = points;
        }
    }
}
