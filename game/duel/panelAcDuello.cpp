#include "game/duel/panelAcDuello.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "game/backend/gsmanager.hpp"
#include "game/duel/duelloGOdb.hpp"
#include "game/duel/duelloManager.hpp"
#include "game/ui/OthersText.hpp"

namespace {

constexpr double kRefreshRest = 5.0;

engine::Ref<engine::Text> childLabel(const engine::ObjectRef& row, std::size_t i) {
    if (!row || row->children().size() <= i || !row->children()[i]) return {};
    return row->children()[i]->getComponent<engine::Text>();
}

}  // namespace

void panelAçDüello::click() {
    for (const engine::ObjectRef& row : onlineListGO)
        if (row) row->setActive(false);
    ownUserId = gsmanager::signedInUserId();
    backend::LeaderboardDataRequest request;
    request.shortCode = "onlinePlayers";
    request.entryCount = kRows + 1;  // the player's own entry among them is left out
    gsmanager::request(
        std::move(request),
        [this](const backend::LeaderboardDataResponse& reply) {
            if (reply.hasErrors) {
                log("Error Retrieving Leaderboard Data...");
                return;
            }
            log("Found Leaderboard Data...");
            std::size_t shown = 0;
            for (const backend::LeaderboardEntry& entry : reply.data) {
                const auto online = entry.values.getLong("online");
                const auto dp = entry.values.getLong("dp");
                if (!online || !dp || entry.rank < 1) continue;  // an entry without them is skipped
                const std::string points = std::to_string(*dp);
                log("Rank: Name:" + entry.displayName + " " + points);
                // Not oneself (an invitation to oneself is refused), and online ones only.
                if (*online != 1 || entry.userId == ownUserId || shown >= onlineListGO.size()) continue;
                const engine::ObjectRef& row = onlineListGO[shown++];
                if (!row) continue;
                if (auto name = childLabel(row, 0))
                    name->text = others::othersText(entry.displayName, düelloManager::kOpponentName);
                if (auto label = childLabel(row, 1)) label->text = points + " DP";
                if (auto pick = row->getComponent<düelloGOdb>()) {
                    pick->rakipAd = entry.displayName;
                    pick->rakipPuan = static_cast<int>(std::clamp<std::int64_t>(*dp, std::numeric_limits<int>::min(),
                                                                                std::numeric_limits<int>::max()));
                    pick->rakipUzunAd = entry.userId;
                }
                row->setActive(true);
            }
        },
        this);
}

void panelAçDüello::yenile() {
    click();
    if (yenileButon) yenileButon->interactable = false;
    invoke(&panelAçDüello::yenile2, kRefreshRest);
}

void panelAçDüello::yenile2() {
    if (yenileButon) yenileButon->interactable = true;
}
