#pragma once
// The main screen, signed in, with the backend answered by the test, for the leaderboard
// screen, the main panel and the ticker: board queries and replies by short code.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/leaderboards/LeaderboardPanel.hpp"
#include "game/leaderboards/OyunPanelManager.hpp"
#include "game/leaderboards/panelAcBasari.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace boards_test {

using support::Screen;
using I = std::int64_t;

// 00:30 UTC on 1 March 2024 (a leap year: yesterday is 29 February).
inline std::chrono::system_clock::time_point march1At0030() {
    using namespace std::chrono;
    return sys_days{year{2024} / March / 1} + 30min;
}

inline support::ScreenOptions options(int sceneNo = 0) {
    support::ScreenOptions o;
    o.sceneNo = sceneNo;
    o.answerBackend = false;
    o.now = march1At0030();
    o.contactEmail = "yardim@oyun.example";
    return o;
}

// An entry of a board reply: rank, display name and named values.
inline backend::LeaderboardEntry entry(I rank, std::string name, protocol::Values values) {
    backend::LeaderboardEntry e;
    e.rank = rank;
    e.userId = "u_" + std::to_string(rank);
    e.displayName = std::move(name);
    e.values = std::move(values);
    return e;
}
// Ranks 1 to n, named "p<rank>", "p" = 1000 - rank (and "lvl" = 60 - rank).
inline std::vector<backend::LeaderboardEntry> topEntries(int n) {
    std::vector<backend::LeaderboardEntry> out;
    for (int r = 1; r <= n; ++r)
        out.push_back(entry(r, "p" + std::to_string(r), {{"p", I{1000 - r}}, {"lvl", I{60 - r}}}));
    return out;
}

struct Boards {
    Screen s;
    backend::FakeTransport& fake;
    explicit Boards(support::ScreenOptions o = options()) : s(o), fake(*s.backendFake) {}

    // The open top-N queries, oldest first.
    std::vector<const backend::RecordedRequest*> dataQueries(const std::string& code) const {
        std::vector<const backend::RecordedRequest*> out;
        for (const auto* r : fake.unanswered())
            if (const auto* q = r->as<backend::LeaderboardDataRequest>(); q && q->shortCode == code) out.push_back(r);
        return out;
    }
    std::vector<const backend::RecordedRequest*> ownQueries(const std::string& code) const {
        std::vector<const backend::RecordedRequest*> out;
        for (const auto* r : fake.unanswered())
            if (const auto* q = r->as<backend::LeaderboardEntriesRequest>();
                q && q->shortCodes == std::vector<std::string>{code})
                out.push_back(r);
        return out;
    }
    // Answers the oldest open top-N query of `code`; false when there is none.
    bool answerTop(const std::string& code, std::vector<backend::LeaderboardEntry> entries) {
        auto open = dataQueries(code);
        if (open.empty()) return false;
        backend::LeaderboardDataResponse r;
        r.data = std::move(entries);
        fake.answer(open.front()->id, r);
        s.drive.frames(1);
        return true;
    }
    bool failTop(const std::string& code) {
        auto open = dataQueries(code);
        if (open.empty()) return false;
        fake.fail(open.front()->id);
        s.drive.frames(1);
        return true;
    }
    // Answers the oldest own-entry query of `code` with `own` (none: no entry on the board).
    bool answerOwn(const std::string& code, std::optional<backend::Data> own) {
        auto open = ownQueries(code);
        if (open.empty()) return false;
        backend::LeaderboardEntriesResponse r;
        if (own) r.entries.emplace(code, *own);
        fake.answer(open.front()->id, r);
        s.drive.frames(1);
        return true;
    }
    std::string row(int n) const { return s.text("Text" + std::to_string(n)); }
    bool logged(std::string_view line) const { return s.logs->contains(line); }
};

}  // namespace boards_test
