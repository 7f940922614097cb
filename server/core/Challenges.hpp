#pragma once
// Duel challenges between two players: issued -> running -> ended (won/lost or drawn), or
// declined by the invited player, or withdrawn when the challenger leaves before an answer.
// Every transition names the messages to push; delivering them is the caller's job.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/Messages.hpp"
#include "server/core/Result.hpp"

namespace server {

enum class ChallengeState { Issued, Running, Declined, Withdrawn, Ended };

struct Challenge {
    std::string id;
    std::string challengerId;
    std::string invitedId;
    ChallengeState state = ChallengeState::Issued;
    std::int64_t endTimeMs = 0;
    std::int64_t closedAtMs = 0;
};

// A pushed message and the player it goes to.
struct Delivery {
    std::string toUserId;
    protocol::Push message;
};
using Deliveries = std::vector<Delivery>;

enum class Outcome { SenderWon, Draw };

class Challenges {
public:
    // `closedKeepMs`: how long an ended challenge is remembered, so late results are refused
    // as ended rather than unknown.
    explicit Challenges(std::int64_t closedKeepMs = 60 * 60 * 1000) : closedKeepMs_(closedKeepMs) {}

    Challenge& create(std::string challengerId, std::string invitedId, std::int64_t endTimeMs, std::int64_t now);
    Result<Deliveries> accept(std::string_view userId, std::string_view id, std::int64_t now);
    Result<Deliveries> decline(std::string_view userId, std::string_view id, std::int64_t now);
    Result<Deliveries> finish(std::string_view userId, std::string_view id, Outcome outcome, std::int64_t kacY,
                              std::int64_t kacS, std::int64_t now);
    // The user's connection dropped: challenges it issued and nobody answered are withdrawn.
    Deliveries userLeft(std::string_view userId, std::int64_t now);
    const Challenge* find(std::string_view id) const;

private:
    Result<Challenge*> participantOf(std::string_view userId, std::string_view id);
    void close(Challenge& c, ChallengeState state, std::int64_t now);
    void sweep(std::int64_t now);

    std::int64_t closedKeepMs_;
    std::unordered_map<std::string, Challenge> byId_;
    std::unordered_multimap<std::string, std::string> issuedBy_;  // challenger -> ids still issued
    std::int64_t lastSweep_ = 0;
};

}  // namespace server
