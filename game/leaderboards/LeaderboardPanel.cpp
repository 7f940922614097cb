#include "game/leaderboards/LeaderboardPanel.hpp"

#include "engine/Runtime.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/leaderboards/BoardRows.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

namespace {

constexpr std::string_view kDayPrefix = "day.day.";

// The settings of the eight panels.
using S = LeaderboardPanel::Settings;
const S kAllTime{.shortCode = "en"};
const S k300Sn{.shortCode = "300sn",
               .titles = {"100 Saniyede En İyiler", "Bests of 100 Seconds Ch.", "Los mejores de 100 seg."},
               .tab = &Soal::buton300,
               .ownEntry = true};
const S k5s{.shortCode = "5soru",
            .titles = {"5 Soruda En İyiler", "Bests of 5 Question Ch.", "Los mejores de 5 preguntas"},
            .tab = &Soal::buton5s,
            .ownEntry = true};
const S kBp{.shortCode = "bp",
            .titles = {"En Başarılı Oyuncular", "Best Players of The Game", "Los mejores jugadores"},
            .tab = &Soal::başarıButon,
            .ownEntry = true};
const S kDp{.shortCode = "dp",
            .titles = {"Düelloda En İyiler", "Best Players of The Duels", "Los mejores de los duelos"},
            .tab = &Soal::düelloButon,
            .ownEntry = true};
const S kLevel{.shortCode = "levelLed",
               .titles = {"En Yüksek Leveller", "Highest Level Players", "Jugadores de alto nivel"},
               .tab = &Soal::levelButon,
               .valueName = "lvl",
               .ownEntry = true};
const S kDaily{};
const S kDailySet{.titles = {"Günün Bulmacaları", "Daily Puzzles", "Retos del Día"}, .ownEntry = true};

}  // namespace

// [SECTION] opening a board

void LeaderboardPanel::start() {
    gameController = findWithTag("Core")->getComponent<Soal>();
    gameController2 = findWithTag("GameController")->getComponent<RegisterPlayer>();
}

std::string LeaderboardPanel::shortCode() const { return std::string(settings_.shortCode); }

void LeaderboardPanel::Click() {
    Soal& s = *gameController;
    const RegisterPlayer& player = *gameController2;
    if (!settings_.titles[0].empty())
        s.başlık->text = std::string(
            boards::byLanguage(player.sceneNo, settings_.titles[0], settings_.titles[1], settings_.titles[2]));
    s.titleTemizle();
    if (settings_.tab != nullptr) {
        for (auto tab : {&Soal::levelButon, &Soal::başarıButon, &Soal::düelloButon, &Soal::buton300, &Soal::buton5s})
            (s.*tab)->interactable = tab != settings_.tab;
    }

    const int opened = ++s.boardsOpened;
    const std::string code = shortCode();
    gsmanager::request(
        backend::LeaderboardDataRequest{{code, kEntries}},
        [this, opened](const backend::LeaderboardDataResponse& r) { fillRows(opened, r); }, this);
    if (settings_.ownEntry)
        gsmanager::leaderboardEntries(
            {code}, std::nullopt, [this, opened](const backend::LeaderboardEntriesResponse& r) { ownEntry(opened, r); },
            this);
}

bool LeaderboardPanel::stillShown(int opened) const {
    if (opened == gameController->boardsOpened) return true;
    log("Leaderboard reply for a board no longer shown; dropped");
    return false;
}

// [SECTION] the replies

void LeaderboardPanel::fillRows(int opened, const backend::LeaderboardDataResponse& reply) {
    if (!stillShown(opened)) return;
    if (reply.hasErrors) {
        log(boards::kError);
        return;
    }
    log(boards::kFound);
    Soal& s = *gameController;
    // The rows are this board's only: a short one leaves none of the board shown before.
    boards::clearRows(s);
    for (const backend::LeaderboardEntry& e : reply.data) {
        const std::string value = boards::valueText(e.values, settings_.valueName);
        log("Rank:" + std::to_string(e.rank) + " Name:" + e.displayName + value);
        if (e.rank < 1 || e.rank > boards::kRows) continue;
        const int rank = static_cast<int>(e.rank);
        boards::leftRow(s, rank)->text =
            std::to_string(rank) + (rank == 10 ? ".  " : ".    ") + boards::rowName(e.displayName);
        boards::rightRow(s, rank)->text = value;
    }
}

void LeaderboardPanel::ownEntry(int opened, const backend::LeaderboardEntriesResponse& reply) {
    if (!stillShown(opened) || reply.hasErrors) return;
    Soal& s = *gameController;
    const backend::Data* own = reply.entry(shortCode());
    const auto rank = own ? own->getLong("rank") : std::nullopt;
    if (!rank) {
        s.Text21->text = std::string(boards::kNoRank);
        s.Text22->text.clear();
        return;
    }
    s.Text21->text = std::to_string(*rank) + ". " + gameController2->userNameKayıt;
    s.Text22->text = boards::valueText(*own, settings_.valueName);
}

// [SECTION] the eight panels

PanelAç::PanelAç() : LeaderboardPanel(kAllTime) {}
panelAç300Sn::panelAç300Sn() : LeaderboardPanel(k300Sn) {}
panelAç5s::panelAç5s() : LeaderboardPanel(k5s) {}
panelAçBp::panelAçBp() : LeaderboardPanel(kBp) {}
panelAçDp::panelAçDp() : LeaderboardPanel(kDp) {}
panelAçLevel::panelAçLevel() : LeaderboardPanel(kLevel) {}

DailySetBoard::DailySetBoard() : LeaderboardPanel(kDailySet) {}
void DailySetBoard::start() {
    LeaderboardPanel::start();
    code_ = "daily." + dates::yyyyMMdd(runtime().clock().nowUtc());
}

panelAçBugün::panelAçBugün() : LeaderboardPanel(kDaily) {}
void panelAçBugün::awake() { dt = runtime().clock().nowUtc(); }
void panelAçBugün::start() {
    LeaderboardPanel::start();
    dd = dates::yyyyMMdd(dt);
}
std::string panelAçBugün::shortCode() const { return std::string(kDayPrefix) + dd; }

panelAçDün::panelAçDün() : LeaderboardPanel(kDaily) {}
void panelAçDün::awake() { dt = runtime().clock().nowUtc(); }
void panelAçDün::start() {
    LeaderboardPanel::start();
    dt1 = dates::dayBefore(dt);
    dd = dates::yyyyMMdd(dt1);
}
std::string panelAçDün::shortCode() const { return std::string(kDayPrefix) + dd; }
