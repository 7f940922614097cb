#pragma once
// Each player's writes waiting for their commit. A player's next operations are worked out on
// top of them, while every read shows the committed state only, which a write joins once it is
// durable.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "server/core/Accounts.hpp"
#include "server/core/Challenges.hpp"
#include "server/core/Leaderboards.hpp"
#include "server/core/Locked.hpp"
#include "server/storage/Storage.hpp"

namespace server {

// A player's writes waiting for their commit: how many operations of this run (numbered from 0;
// a failure ends the run) were submitted and how many finished, and the newest value of
// everything they change, with the operation that wrote it. Kept while the player writes
// (swept once idle).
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
    const Entry* entry(std::string_view board) const;
    Entry* entry(std::string_view board);
};

// What one operation writes: the records, the values of the board entries among them (in their
// order), and whether it was worked out on top of the player's writes still waiting for their
// commit (then its answer waits for theirs, even when it writes nothing itself).
struct Writes {
    std::vector<WriteRecord> records;
    std::vector<Values> entryValues;
    bool dependsOnPending = false;
    Pending* pending = nullptr;                // the player's, if they have writes waiting
    std::optional<RankIndex::Member> account;  // the player's account, when known
    std::optional<ChallengeStep> duel;         // a duel's result, stored on its own
};

class PendingWrites {
public:
    explicit PendingWrites(Leaderboards& boards) : boards_(boards) {}

    Pending* of(const Locked&, const std::string& userId);
    // Whether a sign-up waiting for its commit holds the name.
    bool nameTaken(const Locked&, const std::string& userName) const { return names_.count(userName) > 0; }
    bool writing(const Locked&, const std::string& userId) const { return byUser_.count(userId) > 0; }

    // The account as the player's next operation sees it: committed, with their pending writes
    // (a copy reused from one operation to the next).
    Account& workingCopy(const Locked&, const Account& committed, Writes& writes);
    // The player's entry on a board as their next operation sees it: an earlier write of the
    // same operation, else a pending one, else the committed entry.
    std::optional<Leaderboards::Standing> entryFor(const Locked&, std::string_view code, const Account& account,
                                                   const Writes& writes) const;
    // Puts the values on the player's entry by the board's rule.
    void putEntry(const Locked&, std::string_view code, const Account& account, Values values, Writes& writes);

    // An operation handed to storage, as its answer names it.
    struct Ticket {
        std::uint64_t run = 0;
        std::uint32_t op = 0;
        std::vector<std::string> names;  // of a sign-up
    };
    // The operation's writes become the owner's newest pending ones.
    Ticket add(const Locked&, const std::string& owner, Writes& writes);
    // Storage refused it at once (it is closed): as if it had never been added.
    void withdraw(const Locked&, const std::string& owner, const Ticket& ticket);

    enum class Outcome {
        Durable,    // in turn and committed: its records join the committed state now
        Failed,     // the owner's first write that failed: every later one of theirs fails too
        OutOfTurn,  // worked out on top of a write that failed, and failed with it
    };
    // The storage's answer for operation `op` of run `run` of `owner`.
    Outcome finished(const Locked&, const std::string& owner, std::uint64_t run, std::uint32_t op, bool durable,
                     const std::vector<WriteRecord>& records, bool signUp);
    // Forgets the players with nothing waiting for a commit any more.
    void sweep(const Locked&);

private:
    Leaderboards& boards_;
    std::unordered_map<std::string, Pending> byUser_;
    std::unordered_set<std::string> names_;  // user names of sign-ups waiting for their commit
    std::uint64_t runs_ = 0;                 // runs of pending writes, numbered as they begin
    Account working_;                        // workingCopy()'s
};

}  // namespace server
