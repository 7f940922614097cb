#pragma once
// The game's rules on the server: accounts and sign-in, wallets, the custom event handlers,
// the leaderboards and the challenges. Transport-free: dispatch decodes a request, calls one of
// these operations with the signed-in user and encodes the protocol reply that comes back.
// Thread-safe; operations that write answer through their callback once the write is durable.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Messages.hpp"
#include "server/core/Accounts.hpp"
#include "server/core/Challenges.hpp"
#include "server/core/Committed.hpp"
#include "server/core/DeliveryOrder.hpp"
#include "server/core/Leaderboards.hpp"
#include "server/core/Locked.hpp"
#include "server/core/PasswordQueue.hpp"
#include "server/core/PendingWrites.hpp"
#include "server/core/Result.hpp"
#include "server/core/Sessions.hpp"
#include "server/core/TextRules.hpp"
#include "server/core/Time.hpp"
#include "server/storage/Storage.hpp"

namespace server {

struct ServiceConfig {
    std::int64_t versionCode = 0;
    std::string versionMessage;
    std::int64_t startingLives = 5;
    std::size_t minPassword = 8;  // bytes a new account's password needs at least
    PasswordCost passwordCost = PasswordCost::interactive();
    LoginLimits loginLimits;
    HashLimits hashLimits;
    ChallengeLimits challengeLimits;
    std::int64_t sessionLifetimeMs = 30LL * 24 * 3600 * 1000;
    std::size_t sessionsPerAccount = 10;  // opening one more ends the oldest
    TextLimits texts;
    Clock clock = systemClockMs;
    // Several servers share the (PostgreSQL) database: what a player's operation commits, and
    // pushes for players not connected here, go through the outbox to the other nodes.
    bool cluster = false;
    std::int64_t outboxKeepMs = 10 * 60 * 1000;  // outbox rows older than this are pruned
};

// Where pushed messages go; the session layer delivers them to the user's connection.
class PushSink {
public:
    virtual ~PushSink() = default;
    // True when the player is connected here and the push is on its way to them.
    virtual bool push(const Delivery& delivery) = 0;
    // Whether the player is signed in on a connection here.
    virtual bool connected(const std::string& userId) const = 0;
};

template <class T>
using Reply = std::function<void(Result<T>)>;

// Who asks: the connection (numbered by the server) and the address it comes from.
struct Caller {
    std::uint64_t connection = 0;
    std::string address;
};

class GameService {
public:
    GameService(Storage& storage, ServiceConfig config);
    ~GameService();
    // Builds the in-memory state from storage; fails with the reason when storage cannot be read.
    base::Status load();
    void setPushSink(PushSink* sink);
    // Refuses the password work still queued (answering it at once); checks already running go on.
    void refuseQueued();
    // refuseQueued(), then waits for the running checks; afterwards no callback of this service
    // runs from its password threads.
    void stop();

    std::int64_t now() const { return config_.clock(); }
    // Around the callbacks of one commit (on the storage thread): the service's lock is taken
    // once for all of them, which apply what became durable, instead of once per operation.
    void beginCommitted();
    void endCommitted();

    // One operation per request kind, taking the decoded request and answering its reply.
    void registerAccount(protocol::Register request, const Caller& caller, Reply<protocol::SessionReply> done);
    void authenticate(protocol::Authenticate request, const Caller& caller, Reply<protocol::SessionReply> done);
    void resume(protocol::Resume request, Reply<protocol::SessionReply> done);
    // Ends the session with this token hash (stored as ended): a resume with it fails once the
    // answer comes. The account's other sessions stay.
    void signOut(const std::string& userId, const std::string& sessionHash, Reply<protocol::SignOutReply> done);
    Result<protocol::AccountDetailsReply> accountDetails(const std::string& userId);
    void logEvent(const std::string& userId, const protocol::LogEvent& request, Reply<protocol::LogEventReply> done);
    // The events a connection may send before it signs in: "dene" (the server day) and "update"
    // (the newest version). The game asks both before any account exists; they read no player
    // and change nothing.
    static bool answeredBeforeSignIn(std::string_view eventKey);
    Result<protocol::LogEventReply> eventBeforeSignIn(const protocol::LogEvent& request) const;
    Result<protocol::LeaderboardDataReply> leaderboardData(const protocol::LeaderboardData& request);
    Result<protocol::LeaderboardEntriesReply> leaderboardEntries(const std::string& userId,
                                                                 const protocol::LeaderboardEntries& request);
    // The same, answered once the asking player's writes still waiting for their commit are in,
    // when they ask for their own entries: a player's own reads see their own writes.
    void leaderboardEntries(const std::string& userId, const protocol::LeaderboardEntries& request,
                            Reply<protocol::LeaderboardEntriesReply> done);
    // Each step of a challenge is answered once it is stored, and its pushes go out then. A step
    // another server (or this one before a restart) took first wins: this one is refused
    // `challenge_ended`.
    void createChallenge(const std::string& userId, const protocol::CreateChallenge& request,
                         Reply<protocol::CreateChallengeReply> done);
    void acceptChallenge(const std::string& userId, const protocol::AcceptChallenge& request,
                         Reply<protocol::AcceptChallengeReply> done);
    void declineChallenge(const std::string& userId, const protocol::DeclineChallenge& request,
                          Reply<protocol::DeclineChallengeReply> done);
    // The user's connection is gone: withdraw its unanswered challenges, mark it offline; a duel
    // it plays is lost unless it signs in again within the grace.
    void userLeft(const std::string& userId);
    // The user is signed in on a connection again (after userLeft): its duels go on.
    void userBack(const std::string& userId);
    // Periodic upkeep (about once a second): unanswered challenges past their end are withdrawn,
    // running duels past their deadline or their gone player's grace are ended.
    void tick();
    // What other nodes sharing the database committed (from the storage's outbox, each player's
    // rows once and in order): their players' state joins what this node reads, and their pushes
    // go to the players connected here.
    void applyRemote(std::vector<OutboxRow>& rows);

private:
    Result<protocol::SessionReply> openSession(const Locked&, const AccountRecord& account, Writes& writes);
    protocol::Entry view(const RankedEntry& entry) const;
    // Hands the pushes on once every earlier turn's have been (the turn taken under the lock).
    void deliver(Deliveries& pushes, DeliveryOrder::Turn& turn);
    // The invited player's answer to a challenge, answered once stored.
    void answerChallenge(const std::string& userId, const std::string& challengeId, bool accept,
                         std::function<void(Status)> done);
    Result<protocol::Values> handleEvent(const Locked&, Account& account, const protocol::LogEvent& event,
                                         Writes& writes);
    protocol::Values serverInfo(std::string_view eventKey) const;  // script data of "dene", "dene2", "update"

    // [SECTION] Steps of challenges

    // Stores the step on its own (with several nodes, with its outbox row: the record, and the
    // pushes for players not connected here); `answered` (if any) runs once it is stored or
    // refused, after the step's pushes went out.
    void commitStep(const Locked&, ChallengeStep step, std::function<void(Status)> answered);
    // Steps without an answer (upkeep, a player leaving), and those taken on the side.
    void commitSteps(const Locked&, ChallengeSteps steps);
    // What the steps stored in one commit hand on, once the lock is released.
    struct Settled {
        Deliveries pushes;
        std::function<void()> answer;
    };
    void handOn(std::vector<Settled>& settled, DeliveryOrder::Turn& turn);
    Verdict judgeLate(const Challenge& c);  // a running duel past its deadline

    // [SECTION] Writes waiting for their commit

    // Hands an operation's writes to storage; `done` runs ok once they are durable and in the
    // state everyone reads, with the reason when they were not stored (or storage is closed).
    // False: nothing to wait for (no records and nothing pending beneath), `done` is not called.
    bool submitWrites(const Locked&, const std::string& owner, Writes& writes, std::function<void(Status)> done);
    Result<protocol::LeaderboardEntriesReply> readEntries(const Locked&, const std::string& userId,
                                                          const protocol::LeaderboardEntries& request);
    template <class T>
    bool submitAll(const Locked&, const std::string& owner, Writes& writes, Result<T>& result, Reply<T>& done);
    // Runs `f(locked, inCommit)` from a storage callback with the lock: the commit's, when the
    // storage runs its callbacks inside beginCommitted() and endCommitted(), else taken here.
    template <class F>
    void whenStored(F&& f);

    Storage& storage_;
    ServiceConfig config_;
    PasswordHasher hasher_;

    mutable std::mutex mutex_;
    // The lock as the storage thread holds it through one commit's callbacks; only those
    // callbacks look at it.
    std::optional<Locked> committing_;
    Accounts accounts_;
    Sessions sessions_;
    LoginLimiter limiter_;
    Leaderboards boards_;
    Challenges challenges_;
    PendingWrites pending_{boards_};
    Committed committed_{accounts_, sessions_, boards_, challenges_};
    PushSink* sink_ = nullptr;
    DeliveryOrder order_;
    std::vector<Settled> settled_;  // by the steps answered in the commit whose callbacks run
    PasswordQueue passwords_;       // last: its threads stop before the state they use goes
};

template <class T>
inline bool GameService::submitAll(const Locked& locked, const std::string& owner, Writes& writes, Result<T>& result,
                                   Reply<T>& done) {
    if (writes.records.empty() && !writes.dependsOnPending) return false;
    return submitWrites(locked, owner, writes,
                        [result = std::move(result), done = std::move(done)](Status stored) mutable {
                            if (stored)
                                done(std::move(result));
                            else
                                done(stored.error());
                        });
}

}  // namespace server
