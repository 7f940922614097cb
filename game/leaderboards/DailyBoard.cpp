#include "game/leaderboards/DailyBoard.hpp"

#include <vector>

#include "game/Widgets.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/leaderboards/BoardRows.hpp"

namespace boards {

void showDailyBoard(const engine::Component& owner, const std::string& code, const DailyLines& in) {
    using widgets::setText;
    const std::vector<engine::Ref<engine::Text>> lines(in.lines.begin(), in.lines.end());
    for (const auto& line : lines) setText(line, "");
    if (lines.empty() || gsmanager::signedIn().empty()) return;
    const std::size_t top = lines.size() - 1;
    gsmanager::request(
        backend::LeaderboardDataRequest{{code, static_cast<std::int64_t>(top)}},
        [&owner, lines, top, empty = in.empty](const backend::LeaderboardDataResponse& reply) {
            if (reply.hasErrors) {
                owner.log(kError);
                return;
            }
            if (reply.data.empty()) setText(lines[0], empty);
            for (const backend::LeaderboardEntry& e : reply.data) {
                if (e.rank < 1 || static_cast<std::size_t>(e.rank) > top) continue;
                setText(lines[static_cast<std::size_t>(e.rank - 1)],
                        std::to_string(e.rank) + ". " + rowName(e.displayName) + "   " + valueText(e.values, "p"));
            }
        },
        &owner);
    gsmanager::leaderboardEntries(
        {code}, std::nullopt,
        [lines, code, name = in.ownName, noRank = in.noRank](const backend::LeaderboardEntriesResponse& reply) {
            if (reply.hasErrors) return;
            const backend::Data* own = reply.entry(code);
            const auto rank = own ? own->getLong("rank") : std::nullopt;
            setText(lines.back(), rank ? std::to_string(*rank) + ". " + name + "   " + valueText(*own, "p") : noRank);
        },
        &owner);
}

}  // namespace boards
