#pragma once
// The game's rules on the server: accounts and sign-in, wallets, the custom event handlers,
// the leaderboards and the challenges. Transport-free: dispatch decodes a request, calls one of
// these operations with the signed-in user and encodes the protocol reply that comes back.
// Thread-safe; operations that write answer through their callback once the write is durable.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "protocol/Messages.hpp"
#include "server/core/Accounts.hpp"
#include "server/core/Challenges.hpp"
#include "server/core/DeliveryOrder.hpp"
#include "server/core/Leaderboards.hpp"
#include "server/core/PasswordQueue.hpp"
#include "server/core/Result.hpp"
#include "server/core/Storage.hpp"

namespace server {

using Clock = std::function<std::int64_t()>;  // ms since epoch, UTC
std::int64_t systemClockMs();
std::int64_t systemClockUs();  // µs since epoch, for lags measured across processes

// Texts other players see, counted as written in a frame (a quote or a backslash counts two): a
// display name and the "ad" of a ticker message at most `maxDisplayName` bytes, its "bas" at
// most `maxMessageText`, so that a full board of 100 such entries fits one 65,536-byte frame
// (`fitsOneFrame`). Other string attributes are capped at kMaxStringAttribute.
struct TextLimits {
    std::size_t maxDisplayName = 64;
    std::size_t maxMessageText = 320;
    // 100 entries of the ticker's board at these caps, with the fixed fields at their longest.
    bool fitsOneFrame() const { return 64 + 100 * (120 + 2 * maxDisplayName + maxMessageText) <= 65536; }
};
inline constexpr std::size_t kMaxStringAttribute = 4096;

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
    // A player's writes waiting for their commit: how many operations of this run (numbered
    // from 0; a failure ends the run) were submitted and how many finished, and the newest value
    // of everything they change, with the operation that wrote it. The player's next operations
    // are worked out on top of these; every read shows the committed state only, which a write
    // joins once it is durable. Kept while the player writes (swept once idle).
    struct Pending {
        struct Wallet {
            std::int64_t lives = 0, stars = 0;
            std::uint32_t op = 0;
        };
        struct Stamps {
            std::array<std::int64_t, 4> stamps{};
            std::uint32_t op = 0;
        };
        struct RewardDay {
            std::int64_t day = 0;
            std::uint32_t op = 0;
        };
        struct Entry {
            std::string board;
            RankKey key;
            Values values;
            std::uint32_t op = 0;
        };
        std::uint64_t run = 0;
        std::uint32_t submitted = 0, finished = 0;
        std::optional<Wallet> wallet;
        std::optional<Stamps> stamps;
        std::optional<RewardDay> rewardDay;  // a daily login reward waiting for its commit
        std::vector<Entry> entries;
        std::vector<std::pair<SessionRecord, std::uint32_t>> sessions;  // opened, or ended (expiresMs 0)
        const Entry* entry(std::string_view board) const {
            for (const Entry& e : entries)
                if (e.board == board) return &e;
            return nullptr;
        }
    };
    // What one operation writes: the records, the values of the board entries among them (in
    // their order), and whether it was worked out on top of the player's writes still waiting
    // for their commit (then its answer waits for theirs, even when it writes nothing itself).
    struct Writes {
        std::vector<WriteRecord> records;
        std::vector<Values> entryValues;
        bool dependsOnPending = false;
        Pending* pending = nullptr;                // the player's, if they have writes waiting
        std::optional<RankIndex::Member> account;  // the player's account, when known
        std::optional<ChallengeStep> duel;         // a duel's result, stored on its own
    };

    Result<protocol::SessionReply> openSession(const AccountRecord& account, Writes& writes);
    protocol::Entry view(const RankedEntry& entry) const;
    // Hands the pushes to the sink, stamped with when they were made.
    // Hands the pushes on once every earlier turn's have been (the turn taken under mutex_).
    void deliver(Deliveries& pushes, DeliveryOrder::Turn& turn);
    // The invited player's answer to a challenge, answered once stored.
    void answerChallenge(const std::string& userId, const std::string& challengeId, bool accept,
                         std::function<void(Status)> done);
    Result<protocol::Values> handleEvent(Account& account, const protocol::LogEvent& event, Writes& writes);
    // [SECTION] Steps of challenges (with the mutex held)

    // Stores the step on its own (with several nodes, with its outbox row: the record, and the
    // pushes for players not connected here); `answered` (if any) runs once it is stored or
    // refused, after the step's pushes went out.
    void commitStep(ChallengeStep step, std::function<void(Status)> answered);
    // Steps without an answer (upkeep, a player leaving), and those taken on the side.
    void commitSteps(ChallengeSteps steps);
    // What the steps stored in one commit hand on, once the lock is released.
    struct Settled {
        Deliveries pushes;
        std::function<void()> answer;
    };
    void handOn(std::vector<Settled>& settled, DeliveryOrder::Turn& turn);
    protocol::Values serverInfo(std::string_view eventKey) const;  // script data of "dene", "dene2", "update"
    Verdict judgeLate(const Challenge& c);                         // a running duel past its deadline

    // [SECTION] Writes waiting for their commit (with the mutex held)

    Pending* pendingOf(const std::string& userId);
    // The account as the player's next operation sees it: committed, with their pending writes
    // (a copy the service reuses).
    Account& workingCopy(const Account& committed, Writes& writes);
    // The player's entry on a board as their next operation sees it: an earlier write of the
    // same operation, else a pending one, else the committed entry.
    std::optional<Leaderboards::Standing> entryFor(std::string_view code, const Account& account,
                                                   const Writes& writes) const;
    // Puts the values on the player's entry by the board's rule.
    void putEntry(std::string_view code, const Account& account, Values values, Writes& writes);
    // Hands an operation's writes to storage; `done` runs ok once they are durable and in the
    // state everyone reads, with the reason when they were not stored (or storage is closed).
    // False: nothing to wait for (no records and nothing pending beneath), `done` is not called.
    bool submitWrites(const std::string& owner, Writes& writes, std::function<void(Status)> done);
    template <class T>
    bool submitAll(const std::string& owner, Writes& writes, Result<T>& result, Reply<T>& done);
    // The storage thread's answer for operation `op` of run `run` of `owner` (`member`: the
    // account's, kNewAccount for a sign-up).
    bool finished(const std::string& owner, RankIndex::Member member, std::uint64_t run, std::uint32_t op, bool durable,
                  const std::vector<WriteRecord>& records, std::vector<Values>& entryValues);
    void applyCommitted(RankIndex::Member member, const std::vector<WriteRecord>& records,
                        std::vector<Values>& entryValues);
    // A state row of another node's player (with the mutex held).
    void applyRemoteState(const OutboxRow& row, std::vector<WriteRecord>& records);
    static constexpr RankIndex::Member kNewAccount = static_cast<RankIndex::Member>(-1);

    Storage& storage_;
    ServiceConfig config_;
    PasswordHasher hasher_;

    mutable std::mutex mutex_;
    Accounts accounts_;
    std::unordered_map<std::string, SessionRecord> sessions_;              // by token hash
    std::unordered_map<std::string, std::deque<std::string>> sessionsOf_;  // user -> token hashes, oldest first
    std::unordered_map<std::string, Pending> pending_;                     // by user id
    std::unordered_set<std::string> pendingNames_;  // user names of sign-ups waiting for their commit
    std::uint64_t runs_ = 0;                        // runs of pending writes, numbered as they begin
    Account working_;                               // workingCopy()'s
    LoginLimiter limiter_;
    Leaderboards boards_;
    Challenges challenges_;
    PushSink* sink_ = nullptr;
    DeliveryOrder order_;
    std::vector<Settled> settled_;  // by the steps answered in the commit whose callbacks run
    PasswordQueue passwords_;       // last: its threads stop before the state they use goes
};

std::size_t encodedLength(std::string_view text);
// No control characters (C0, DEL, C1) nor line or paragraph separators; the game's own colour
// and size tags are ordinary text.
bool shownText(std::string_view text);

// Title name and band number of overall points by the game's title bands.
std::pair<std::string, std::int64_t> titleOf(std::int64_t points);
// Milliseconds since epoch of an ISO-8601 UTC time ("2030-01-31T12:00:00Z", fraction allowed).
std::optional<std::int64_t> parseIsoTime(std::string_view text);

}  // namespace server
