#pragma once
// Duel challenges between two players: issued -> running -> ended (won/lost or drawn), or
// declined by the invited player, or withdrawn when the challenger leaves before an answer or
// nobody answers in time. Every transition names the messages to push; delivering them is the
// caller's job. A challenger holds only a few open challenges, so everything done per player
// is bounded by the limits, and everything done per challenge is found by id or by time.
//
// Nothing stays open for ever: an unanswered challenge is withdrawn at its end time (capped), a
// running duel whose player is gone for longer than a grace is won by the one who stayed, and a
// running duel nobody reports on by the round's deadline is decided by the players' best
// distances, as their games would have decided it.
//
// Each step is stored (ChallengeStep::record) before its pushes go out; the stored row decides
// between steps taken on two servers at once (or by a server and its restarted self), so this
// copy is worked out ahead of the database and set right when a step of its own is lost.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/Messages.hpp"
#include "server/core/Result.hpp"
#include "server/storage/Storage.hpp"

namespace server {

enum class ChallengeState { Issued, Running, Declined, Withdrawn, Ended };

struct Challenge {
    std::string id;
    std::string challengerId;
    std::string invitedId;
    ChallengeState state = ChallengeState::Issued;
    std::int64_t endTimeMs = 0;   // an issued challenge is withdrawn after this
    std::int64_t closedAtMs = 0;  // when it started, or when it ended
    std::int64_t startedAtMs = 0;
    std::string goneUserId;  // a player whose connection went while the duel ran
    std::int64_t goneAtMs = 0;
    bool startedElsewhere = false;  // accepted on another node, which decides it at its deadline
    std::string winnerId;           // of an ended duel; empty: drawn
    std::uint64_t version = 0;      // counts the steps taken on this copy
    bool doubtful = false;          // a step of this copy was lost to one taken elsewhere
};

// A pushed message and the player it goes to.
struct Delivery {
    std::string toUserId;
    protocol::Push message;
    std::int64_t madeAtUs = 0;  // system clock, µs; set when handed to the push sink (for its lag)
    // Made by another node sharing the database: only for a connection that signed in before.
    bool madeElsewhere = false;
    // For the other nodes' copy of the challenge: the end time of an invitation, the start of a
    // duel (ms since epoch; 0: none).
    std::int64_t atMs = 0;
};
using Deliveries = std::vector<Delivery>;

const char* stateName(ChallengeState state);
std::optional<ChallengeState> stateNamed(std::string_view name);

// A step taken on this copy: what to store, the challenge as it was before (none: it is new)
// and the pushes that go out once the record is durable.
struct ChallengeStep {
    ChallengeRecord record;
    std::optional<Challenge> before;
    std::uint64_t version = 0;  // of the challenge right after the step
    Deliveries pushes;
};
using ChallengeSteps = std::vector<ChallengeStep>;

enum class Outcome { SenderWon, Draw };

// How a duel nobody reported on ends: the winner (empty: drawn) and the winner's distance.
struct Verdict {
    std::string winnerId;
    std::int64_t kacY = 0;
};
using DecideLate = std::function<Verdict(const Challenge&)>;

struct ChallengeLimits {
    std::size_t openPerChallenger = 4;        // unanswered challenges one player may have out at once
    std::size_t openPerInvited = 2;           // of those, to one and the same player
    std::int64_t answerWithinMs = 60 * 1000;  // an unanswered challenge ends after this at the latest
    // A running duel ends after this whatever its players report: the countdown (5.5 s) and the
    // round (60 s) of both games, and time for their last reports.
    std::int64_t roundWithinMs = 90 * 1000;
    // A player whose connection went during a running duel and who is not back within this loses
    // it to the other (a reconnect that resumes the session in time keeps the duel going).
    std::int64_t goneGraceMs = 5 * 1000;
    // How long a started or ended challenge is remembered, so that late results are refused as
    // ended rather than unknown.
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
    // The step that stores a challenge create() just made.
    ChallengeStep created(const Challenge& c) const;
    Result<ChallengeStep> accept(std::string_view userId, std::string_view id, std::int64_t now);
    Result<ChallengeStep> decline(std::string_view userId, std::string_view id, std::int64_t now);
    Result<ChallengeStep> finish(std::string_view userId, std::string_view id, Outcome outcome, std::int64_t kacY,
                                 std::int64_t kacS, std::int64_t now);
    // The user's connection dropped: challenges it issued and nobody answered are withdrawn; the
    // duels it plays are marked, and lost if it is not back within the grace.
    ChallengeSteps userLeft(std::string_view userId, std::int64_t now);
    // The user signed in again: its running duels go on.
    void userBack(std::string_view userId);
    // Withdraws unanswered challenges past their end, ends the running duels past their grace
    // or their deadline (`decideLate` judges those; none: drawn) and forgets settled ones past
    // their keep, at most `budget` of each per call, so a call never holds its caller long.
    ChallengeSteps sweep(std::int64_t now, std::size_t budget = 1024, const DecideLate& decideLate = {});
    // Steps taken on the side, stored without a push: running duels forgotten early (a player
    // in too many at once), closed so that no later run decides them; an invitation found
    // expired when answered.
    ChallengeSteps takeAbandoned() { return std::exchange(abandoned_, {}); }
    // A step of this copy could not be stored: the challenge goes back to how it was, unless it
    // moved on since. `lost`: another server (or this one before a restart) took a step first;
    // the copy keeps what it worked out, marked doubtful, until that server's push tells.
    void undo(const ChallengeStep& step);
    void lost(const ChallengeStep& step);
    // A push another node made for a player of this one, once that node stored its step: the
    // challenge takes the same step here (an invitation is adopted, with its end time), so that
    // the player's answers and results are judged here by the same rules. `atMs`: the end time
    // of an invitation, the start of a duel. A duel started on another node is decided at its
    // deadline there; here only a while later, should that node be gone.
    void mirror(const Delivery& push, std::int64_t atMs, std::int64_t now);
    // A step another node stored, from its outbox row (committed with the step): a challenge not
    // known here is taken as it stands, a known one follows by the same rule as mirror(), so
    // every node knows every duel, also one whose players were all on a node that is gone.
    void adopt(const ChallengeRecord& record);
    // A challenge as stored, at start-up.
    void restore(const ChallengeRecord& record);
    const Challenge* find(std::string_view id) const;
    std::size_t size() const { return byId_.size(); }

private:
    Result<Challenge*> participantOf(std::string_view userId, std::string_view id);
    // Moves the challenge to `state` and returns the step, with the record that stores it.
    ChallengeStep close(Challenge& c, ChallengeState state, std::int64_t now);
    // Ends a running duel: `winnerId` gets won and the other lost, or both drawn (winner empty).
    ChallengeStep end(Challenge& c, const std::string& winnerId, std::int64_t kacY, std::int64_t kacS,
                      std::int64_t now);
    // The lists and due times a challenge is in by its state: joined, left.
    void index(Challenge& c);
    void unindex(const Challenge& c);
    std::int64_t deadlineOf(const Challenge& c) const;
    void forget(const std::string& id);
    static ChallengeRecord recordOf(const Challenge& c, std::optional<ChallengeState> from);

    ChallengeLimits limits_;
    std::unordered_map<std::string, Challenge> byId_;
    std::unordered_map<std::string, std::vector<std::string>> openBy_;    // challenger -> ids still issued
    std::set<std::pair<std::int64_t, std::string>> expiries_;             // issued ones by end time
    std::set<std::pair<std::int64_t, std::string>> runningDue_;           // running ones by deadline or grace
    std::unordered_map<std::string, std::deque<std::string>> runningOf_;  // player -> running ids, oldest first
    std::deque<std::pair<std::int64_t, std::string>> ended_;              // (closedAtMs, id), oldest first
    ChallengeSteps abandoned_;
};

}  // namespace server
