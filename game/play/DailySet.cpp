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

void DailySet::openPanel() {
    const std::int64_t t = today();
    setText(todayText, dateText(t) + (playedDay_ == t ? " · " + playedToday : std::string()));
    for (int i = 0; i < kArchiveDays; ++i) setText(archiveTexts[static_cast<std::size_t>(i)], dateText(t - 1 - i));
}

void DailySet::play(std::int64_t d) {
    day_ = d;
    set_ = solver::dailySet(d, solver_);
    outcomes_ = {};
    current_ = 0;
    pending_ = true;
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
    if (endPanel) endPanel->setActive(true);
    if (!forPoints) {
        setText(endStatus, archiveNoPoints);
        return;
    }
    if (playedDay_ == day_) {
        setText(endStatus, alreadyIn);
        return;
    }
    playedDay_ = day_;
    save();
    if (gsmanager::signedIn().empty()) {
        setText(endStatus, notSent);
        return;
    }
    gsmanager::event("daily")
        .longAttr("day", day_)
        .intAttr("p", points)
        .send(
            [this](const gsmanager::Reply& reply) {
                if (!reply.error) {
                    setText(endStatus, sent);
                    log("Daily result posted");
                } else {
                    setText(endStatus, reply.errorCode == "bad_request" ? alreadyIn : notSent);
                    log("Daily result refused: " + reply.errorCode);
                }
            },
            this);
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
