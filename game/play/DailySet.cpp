#include "game/play/DailySet.hpp"

#include <chrono>
#include <cstdio>

#include "engine/Runtime.hpp"
#include "game/Widgets.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/play/Soal.hpp"
#include "game/play/gameManager.hpp"
#include "game/profile/PlayStats.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/SaveFiles.hpp"

namespace {

constexpr std::string_view kRecord = "DailyData";
constexpr std::array<save::MemberShape, 1> kMembers{{{"playedDay", save::MemberType::Int64}}};

using widgets::setText;
using widgets::show;

const char* distanceMark(int distance) {
    if (distance == 0) return "■■■";
    if (distance > 0 && distance <= 3) return "■■□";
    if (distance > 0 && distance <= 9) return "■□□";
    return "□□□";
}

const char* secondsMark(int seconds) {
    if (seconds <= 5) return "▁";
    if (seconds <= 10) return "▂";
    if (seconds <= 15) return "▃";
    if (seconds <= 20) return "▅";
    if (seconds <= 25) return "▆";
    return "▇";
}

}  // namespace

void DailySet::start() {
    if (!player)
        if (auto o = findWithTag("GameController")) player = o->getComponent<RegisterPlayer>();
    load();
}

std::int64_t DailySet::today() const {
    using namespace std::chrono;
    return floor<days>(runtime().clock().nowUtc()).time_since_epoch().count();
}

std::string DailySet::dateText(std::int64_t day) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{day}}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

std::string DailySet::shareText(std::int64_t day, int points, const std::array<Outcome, solver::kDailyPuzzles>& o) {
    std::string s = "Tebrun " + dateText(day) + " · " + std::to_string(points);
    for (std::size_t i = 0; i < o.size(); ++i)
        s += "\n" + std::to_string(i + 1) + " " + distanceMark(o[i].distance) + " " + secondsMark(o[i].seconds);
    return s;
}

std::string DailySet::boardCode(std::int64_t day) {
    std::string code = "daily." + dateText(day);
    std::erase(code, '-');
    return code;
}

void DailySet::openPanel() {
    const std::int64_t t = today();
    auto showToday = [this, t] {
        setText(todayText, dateText(t) + (playedDay_ == t ? " · " + playedToday : std::string()));
        show(playToday, playedDay_ != t);
    };
    showToday();
    for (int i = 0; i < kArchiveDays; ++i) setText(archiveTexts[static_cast<std::size_t>(i)], dateText(t - 1 - i));
    showBoard(t, panelBoard);
    if (gsmanager::signedIn().empty()) return;
    // A result on today's board (from another installation, say) is today's attempt too.
    gsmanager::leaderboardEntries(
        {boardCode(t)}, std::nullopt,
        [this, t, showToday](const backend::LeaderboardEntriesResponse& reply) {
            if (reply.hasErrors || reply.entry(boardCode(t)) == nullptr || playedDay_ == t) return;
            playedDay_ = t;
            save();
            showToday();
        },
        this);
}

void DailySet::play(std::int64_t d) {
    day_ = d;
    set_ = solver::dailySet(d, solver_);
    outcomes_ = {};
    current_ = 0;
    pending_ = true;
    // Today's one attempt is taken as it starts: leaving or closing the game does not give it back.
    scoring_ = d == today() && playedDay_ != d;
    if (scoring_) {
        playedDay_ = d;
        save();
    }
    log("Daily " + dateText(d) + (d == today() ? "" : " (archive)"));
    if (soal) soal->beşSoruSoalBaşla();
}

void DailySet::playArchive(int daysAgo) { play(today() - daysAgo); }

bool DailySet::takeStart() {
    active_ = pending_;
    pending_ = false;
    return active_;
}

void DailySet::put(int index) {
    gameManager* b = board.get();
    if (b == nullptr || index < 0 || index >= solver::kDailyPuzzles) return;
    current_ = index;
    const solver::DailyPuzzle& d = set_[static_cast<std::size_t>(index)];
    b->r1 = d.puzzle.numbers[0];
    b->r2 = d.puzzle.numbers[1];
    b->r3 = d.puzzle.numbers[2];
    b->r4 = d.puzzle.numbers[3];
    b->r5 = d.puzzle.numbers[4];
    b->r6 = d.puzzle.numbers[5];
    b->rMain = d.puzzle.target;
    b->numaralarGelsin();
    if (RegisterPlayer* p = player.get())
        for (std::size_t i = 0; i < p->çözümTexts.size(); ++i) {
            const engine::ObjectRef& line = p->çözümTexts[i];
            if (!line) continue;
            if (auto t = line->getComponent<engine::Text>())
                t->text = i < d.way.size() ? solver::moveText(d.way[i].a, d.way[i].op, d.way[i].b, d.way[i].result)
                                           : std::string();
        }
}

void DailySet::record(int distance, int seconds) {
    if (current_ < 0 || current_ >= solver::kDailyPuzzles) return;
    outcomes_[static_cast<std::size_t>(current_)] = Outcome{distance, seconds};
}

void DailySet::finish(int points) {
    active_ = false;
    share_ = shareText(day_, points, outcomes_);
    const bool forPoints = day_ == today();
    if (auto stats = runtime().findObjectOfType<PlayStats>()) {
        stats->seriesEnd(0, points);
        if (forPoints) stats->dailyOnItsDay(day_);
    }
    setText(endTitle, forPoints ? titleToday : titleArchive);
    setText(endDate, dateText(day_));
    setText(endPoints, std::to_string(points));
    setText(shareLabel, share_);
    setText(copyText, copy);
    log("Daily share:\n" + share_);
    for (const auto& line : endBoard) setText(line, "");
    if (endPanel) endPanel->setActive(true);
    if (!forPoints || !scoring_) {
        setText(endStatus, forPoints ? alreadyIn : archiveNoPoints);
        showBoard(day_, endBoard);
        return;
    }
    post(points);
}

void DailySet::leave(int points) {
    if (!active_) return;
    active_ = false;
    if (!scoring_) return;
    log("Daily set left at puzzle " + std::to_string(current_ + 1) + " with " + std::to_string(points));
    if (auto stats = runtime().findObjectOfType<PlayStats>()) stats->seriesEnd(0, points);
    post(points);
}

void DailySet::post(int points) {
    scoring_ = false;
    if (gsmanager::signedIn().empty()) {
        setText(endStatus, notSent);
        return;
    }
    const std::int64_t d = day_;
    gsmanager::event("daily")
        .longAttr("day", d)
        .intAttr("p", points)
        .send(
            [this, d](const gsmanager::Reply& reply) {
                if (!reply.error) {
                    setText(endStatus, sent);
                    log("Daily result posted");
                } else {
                    setText(endStatus, reply.errorCode == "bad_request" ? alreadyIn : notSent);
                    log("Daily result refused: " + reply.errorCode);
                }
                // Read after the post's reply, so the board holds the player's own result.
                showBoard(d, endBoard);
            },
            this);
}

void DailySet::showBoard(std::int64_t d, const BoardLines& lines) {
    for (const auto& line : lines) setText(line, "");
    if (boardReader) boardReader(boardCode(d), lines);
}

void DailySet::copyShare() {
    if (share_.empty()) return;
    runtime().clipboard().setText(share_);
    setText(copyText, copied);
}

void DailySet::save() {
    save::Record r = saves::fresh(kRecord, kMembers);
    save::setMember(r, "playedDay", save::Value{playedDay_});
    saves::store(*this, kFile, r);
}

void DailySet::load() {
    auto r = saves::load(*this, kFile, kRecord, kMembers);
    if (!r) return;
    const save::Member* v = r->find("playedDay");
    if (v && std::holds_alternative<std::int64_t>(v->value)) playedDay_ = std::get<std::int64_t>(v->value);
}
