#pragma once
// Durable storage of the service. The services above keep their state in memory and write it
// through as records; a write is acknowledged (its callback runs) only once the transaction
// that holds it is durable. The engines are beside it: `SqliteStorage` the local one,
// `PostgresStorage` the shared one, `openDatabase` (Database.hpp) picks one.
//
// The records of one operation commit together or not at all. Each operation names its owner
// (the player whose state it writes): the owner's later operations were worked out on top of
// the earlier ones, so when one fails, the owner's later operations in the same transaction
// fail with it, while other owners' operations still commit.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/Result.hpp"

namespace server {

class Histogram;

struct AccountRecord {
    std::string userId;
    std::string userName;
    std::string displayName;
    std::string passwordHash;
    std::int64_t currency1 = 0;               // lives
    std::int64_t currency2 = 0;               // stars
    std::array<std::int64_t, 4> dayStamps{};  // "gy", "go", "sy", "gb"
    std::int64_t createdMs = 0;
    std::int64_t rewardDay = kNoRewardDay;            // UTC day of the last daily login reward granted
    static constexpr std::int64_t kNoRewardDay = -1;  // never (the server's days start at 1970)
};

struct WalletRecord {
    std::string userId;
    std::int64_t currency1 = 0;
    std::int64_t currency2 = 0;
    // With several nodes: the account row's number of committed updates, which orders them (a
    // late update never overwrites a newer one); filled in as an entry's is.
    mutable std::int64_t version = 0;
};

struct DayStampsRecord {
    std::string userId;
    std::array<std::int64_t, 4> dayStamps{};
    mutable std::int64_t version = 0;  // as a wallet's
};

// The daily login reward granted on `day` (days since 1970-01-01 UTC).
struct RewardDayRecord {
    std::string userId;
    std::int64_t day = 0;
    mutable std::int64_t version = 0;  // as a wallet's
};

struct EntryRecord {
    std::string board;
    std::string userId;
    std::int64_t key1 = 0;
    std::int64_t key2 = 0;
    std::int64_t seq = 0;
    std::string values;  // JSON object of the entry's named values
    // With several nodes: the entry's number of committed updates, which orders them (a late
    // update never overwrites a newer one). Filled in by a shared engine in the transaction (the
    // record is handed back to the operation's callback); 0 where nobody else writes.
    mutable std::int64_t version = 0;
    // Stored only if the player has no entry on the board yet (the daily set's one result per
    // day, whichever server it reaches): one already there refuses the operation, with `taken`.
    bool once = false;
    mutable bool taken = false;
};

struct SessionRecord {
    std::string tokenHash;  // hash of the token; the token itself is never stored
    std::string userId;
    std::int64_t expiresMs = 0;
};

// A message for the other nodes sharing the database, committed with the operation it belongs
// to: the messages of one transaction travel in one outbox row, numbered in the node's own
// sequence, and the nodes are woken to read it. Only a shared engine stores these; a local one
// leaves them out.
struct OutboxRecord {
    std::string userId;
    std::string kind;  // "push" (a frame for the player's connection) or "state" (their records)
    std::string body;
    std::int64_t madeUs = 0;  // system clock, µs
};

// A challenge as stored, written in the transaction of the step that makes it. With `from`
// empty it is a new one; otherwise the stored row moves only if it is still in state `from`,
// so that of two servers (or a server and its restarted self) taking a step of the same
// challenge only one does: the other's operation fails, with `lost` set.
struct ChallengeRecord {
    std::string id;
    std::string challengerId;
    std::string invitedId;
    std::string from;            // "", or the state the stored row must be in
    std::string state;           // "issued", "running", "declined", "withdrawn", "ended"
    std::int64_t endMs = 0;      // an issued one is withdrawn after this
    std::int64_t startedMs = 0;  // when it was accepted
    std::int64_t closedMs = 0;   // when it started, or when it ended
    std::string winnerId;        // of an ended duel; empty: drawn (or not ended)
    // Set by the storage when the row was not in state `from`: another step was taken first.
    mutable bool lost = false;
};

// How long a settled challenge is kept stored (counted from its last time): a day, far past
// anything a late result or a restart could still ask of it.
inline constexpr std::int64_t kChallengeKeepMs = 24LL * 3600 * 1000;

// A message of another node, as it committed it.
struct OutboxRow {
    std::string userId;
    std::string kind;
    std::string body;
    std::int64_t madeUs = 0;
    // Of a state message: the versions of its versioned records (board entries, wallets, day
    // stamps, reward days), in their order.
    std::vector<std::int64_t> versions;
};

using WriteRecord = std::variant<AccountRecord, WalletRecord, DayStampsRecord, RewardDayRecord, EntryRecord,
                                 SessionRecord, OutboxRecord, ChallengeRecord>;
// The last `else` of an `if constexpr` chain over the record kinds: a kind added to WriteRecord
// does not build until every such chain handles it.
template <class>
inline constexpr bool always_false = false;
// Told whether the operation's records are durable, and handed them back.
using WriteDone = std::function<void(bool durable, std::vector<WriteRecord>& records)>;

struct LoadedState {
    std::vector<AccountRecord> accounts;
    std::vector<EntryRecord> entries;
    std::vector<SessionRecord> sessions;
    std::vector<ChallengeRecord> challenges;  // every one stored (old settled ones are pruned at open)
};

class Storage {
public:
    virtual ~Storage() = default;
    // Everything stored, for building the in-memory state at start-up.
    virtual base::Result<LoadedState> load() = 0;
    // Queues the writes of one operation of `owner`; `done` runs once on the storage thread when
    // all of them are committed (true), or when they failed (false: none of them is stored).
    // Operations reach the database in the order they were submitted. An operation without
    // records is answered in its turn like the others (true unless an earlier operation of its
    // owner in the same commit failed). Answers false without calling `done` once the storage is
    // closed.
    virtual bool submit(std::string owner, std::vector<WriteRecord> records, WriteDone done) = 0;
    // Fails every operation of `owner` still waiting for its commit: they are answered false
    // after the callback that calls this returns. Only from the callback of a failed operation.
    virtual void dropQueued(const std::string& owner) = 0;
    // Commits what is queued, answers every callback and closes the database.
    virtual void close() = 0;
};

struct StorageStats {
    std::uint64_t commits = 0;
    std::uint64_t writes = 0;       // records in committed transactions
    std::uint64_t checkpoints = 0;  // write-ahead log copied back into the database file
};

// A storage engine as the server runs it: the writes, its counters and a scope around the
// callbacks of each commit.
class EngineStorage : public Storage {
public:
    virtual StorageStats stats() const = 0;
    // Operations per committed transaction.
    virtual const Histogram& batchSizes() const = 0;
    // Runs `enter` and `leave` on the storage thread around the callbacks of each transaction, so
    // that the owner can pass what they produce on in one piece. Set before the first submit.
    virtual void setCallbackScope(std::function<void()> enter, std::function<void()> leave) = 0;
    // Whether several servers can share this database (then outbox records are stored).
    virtual bool shared() const { return false; }
    // Hands the messages the other nodes commit to `rows`, each once, each node's in its commit
    // order and a player's in the order they were made, on a thread of the storage's own, from
    // now on; what is older than `keepUs` is pruned. False when the engine is not shared.
    virtual bool follow(std::function<void(std::vector<OutboxRow>& rows)> rows, std::int64_t keepUs) {
        (void)rows;
        (void)keepUs;
        return false;
    }
};

}  // namespace server
