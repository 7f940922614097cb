#pragma once
// Duel challenges between two players: issued -> running -> ended (won/lost or drawn), or
// declined by the invited player, or withdrawn when the challenger leaves before an answer or
// nobody answers in time. Every transition names the messages to push; delivering them is the
// caller's job. A challenger holds only a few open challenges, so everything done per player
// is bounded by the limits, and everything done per challenge is found by id or by time.

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
    std::int64_t endTimeMs = 0;   // an issued challenge is withdrawn after this
    std::int64_t closedAtMs = 0;  // when it started, or when it ended
};

// A pushed message and the player it goes to.
struct Delivery {
    std::string toUserId;
    protocol::Push message;
    std::int64_t madeAtUs = 0;  // system clock, µs; set when handed to the push sink (for its lag)
    // Made by another node sharing the database: only for a connection that signed in before.
    bool madeElsewhere = false;
};
using Deliveries = std::vector<Delivery>;

enum class Outcome { SenderWon, Draw };

struct ChallengeLimits {
    std::size_t openPerChallenger = 4;        // unanswered challenges one player may have out at once
    std::size_t openPerInvited = 2;           // of those, to one and the same player
    std::int64_t answerWithinMs = 60 * 1000;  // an unanswered challenge ends after this at the latest
    // How long a started or ended challenge is remembered, so that late results are refused as
    // ended rather than unknown (a duel nobody reports on for that long is forgotten too).
    std::int64_t closedKeepMs = 60 * 60 * 1000;
    // Running duels one player is in at once; accepting one more forgets their oldest.
    std::size_t runningPerPlayer = 4;
    // Ended challenges remembered in all; beyond it the oldest are forgotten early (a late result
    // for one is then answered not_found instead of challenge_ended).
    std::size_t maxEnded = 100000;
};

class Challenges {
public:
    explicit Challenges(ChallengeLimits limits = {}) : limits_(limits) {}

    // Refused `rate_limited` when the challenger has too many unanswered challenges out.
    Result<const Challenge*> create(std::string challengerId, std::string invitedId, std::int64_t endTimeMs,
                                    std::int64_t now);
    Result<Deliveries> accept(std::string_view userId, std::string_view id, std::int64_t now);
    Result<Deliveries> decline(std::string_view userId, std::string_view id, std::int64_t now);
    Result<Deliveries> finish(std::string_view userId, std::string_view id, Outcome outcome, std::int64_t kacY,
                              std::int64_t kacS, std::int64_t now);
    // The user's connection dropped: challenges it issued and nobody answered are withdrawn.
    Deliveries userLeft(std::string_view userId, std::int64_t now);
    // Withdraws unanswered challenges past their end and forgets settled ones past their keep,
    // at most `budget` of each per call, so a call never holds its caller long.
    Deliveries sweep(std::int64_t now, std::size_t budget = 1024);
    // A push another node made for a player of this one: the challenge it tells of takes the
    // same step here (an invitation is adopted), so that the player's answers and results are
    // judged here by the same rules. False when it changes nothing (the step was taken here
    // already, as when both nodes withdraw an expired invitation): it is not passed on again.
    bool mirror(const Delivery& push, std::int64_t now);
    const Challenge* find(std::string_view id) const;
    std::size_t size() const { return byId_.size(); }

private:
    Result<Challenge*> participantOf(std::string_view userId, std::string_view id);
    void close(Challenge& c, ChallengeState state, std::int64_t now);
    // A running duel ends or is forgotten: it leaves its players' lists.
    void leaveRunning(const Challenge& c);
    void forget(const std::string& id);

    ChallengeLimits limits_;
    std::unordered_map<std::string, Challenge> byId_;
    std::unordered_map<std::string, std::vector<std::string>> openBy_;    // challenger -> ids still issued
    std::set<std::pair<std::int64_t, std::string>> expiries_;             // issued ones by end time
    std::set<std::pair<std::int64_t, std::string>> running_;              // running ones by start
    std::unordered_map<std::string, std::deque<std::string>> runningOf_;  // player -> running ids, oldest first
    std::deque<std::pair<std::int64_t, std::string>> ended_;              // (closedAtMs, id), oldest first
};

}  // namespace server
