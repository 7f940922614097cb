#pragma once
// What became durable joins the state every request reads: this node's own commits, and with
// several nodes sharing the database the state rows the others commit. Each versioned record
// (a wallet, day stamps, a reward day, a board entry) goes by its version, so that a late update
// never overwrites a newer one, as in the database.

#include <cstdint>
#include <vector>

#include "server/core/Accounts.hpp"
#include "server/core/Challenges.hpp"
#include "server/core/Leaderboards.hpp"
#include "server/core/Locked.hpp"
#include "server/core/Sessions.hpp"
#include "server/storage/Storage.hpp"

namespace server {

class Committed {
public:
    Committed(Accounts& accounts, Sessions& sessions, Leaderboards& boards, Challenges& challenges)
        : accounts_(accounts), sessions_(sessions), boards_(boards), challenges_(challenges) {}
    // Everything stored, at start-up: the open sessions, the entries of known accounts, the open
    // challenges and running duels, and the settled ones a late result could still ask for.
    void restore(const Locked&, LoadedState& state, std::int64_t nowMs, std::int64_t closedKeepMs);
    // One of this node's operations, durable (`member`: the account's, kNewAccount for a
    // sign-up), with the values of its board entries in their order.
    void joinOwn(const Locked&, RankIndex::Member member, const std::vector<WriteRecord>& records,
                 std::vector<Values>& entryValues);
    // A state row another node committed: its versions follow the row's versioned records.
    void joinRemote(const Locked&, const OutboxRow& row, std::vector<WriteRecord>& records);

private:
    Accounts& accounts_;
    Sessions& sessions_;
    Leaderboards& boards_;
    Challenges& challenges_;
};

}  // namespace server
