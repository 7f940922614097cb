#include "server/core/Committed.hpp"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>

#include "server/log/Log.hpp"

namespace server {
namespace {

template <class R>
constexpr bool kVersioned = std::is_same_v<R, WalletRecord> || std::is_same_v<R, DayStampsRecord> ||
                            std::is_same_v<R, RewardDayRecord> || std::is_same_v<R, EntryRecord>;

// Puts a wallet, day stamps or a reward day on the account unless it holds a newer version
// (`keepSame`: or the same one).
template <class R>
void putVersioned(Account& account, const R& r, std::int64_t version, bool keepSame) {
    auto newer = [&](std::int64_t held) { return keepSame ? version > held : version >= held; };
    if constexpr (std::is_same_v<R, WalletRecord>) {
        if (!newer(account.walletVersion)) return;
        account.record.currency1 = r.currency1;
        account.record.currency2 = r.currency2;
        account.walletVersion = version;
    } else if constexpr (std::is_same_v<R, DayStampsRecord>) {
        if (!newer(account.stampsVersion)) return;
        account.record.dayStamps = r.dayStamps;
        account.stampsVersion = version;
    } else if constexpr (std::is_same_v<R, RewardDayRecord>) {
        if (!newer(account.rewardVersion)) return;
        account.record.rewardDay = r.day;
        account.rewardVersion = version;
    } else {
        static_assert(always_false<R>, "not an account's versioned record");
    }
}

}  // namespace

void Committed::restore(const Locked& locked, LoadedState& state, std::int64_t nowMs, std::int64_t closedKeepMs) {
    for (AccountRecord& a : state.accounts) accounts_.add(std::move(a));
    sessions_.restore(locked, state.sessions, nowMs);
    std::size_t skipped = 0;
    for (const EntryRecord& e : state.entries) {
        Account* a = accounts_.byUserId(e.userId);
        if (!a || !boards_.restore(e, a->member))
            ++skipped;
        else
            boards_.setVersion(e.board, a->member, e.version);
    }
    if (skipped) logLine("error", {{"what", "stored board entries skipped"}, {"count", std::to_string(skipped)}});
    // Challenges: the open ones and running duels go on (upkeep decides those past their time),
    // settled ones are kept as long as a late result could come; oldest first.
    std::vector<ChallengeRecord>& stored = state.challenges;
    std::erase_if(stored, [&](const ChallengeRecord& c) {
        return c.state != "issued" && c.state != "running" && c.closedMs + closedKeepMs < nowMs;
    });
    std::sort(stored.begin(), stored.end(),
              [](const ChallengeRecord& a, const ChallengeRecord& b) { return a.closedMs < b.closedMs; });
    for (const ChallengeRecord& c : stored) challenges_.restore(c);  // what it leaves aside goes at the first tick
    logLine("info", {{"what", "storage loaded"},
                     {"accounts", std::to_string(accounts_.size())},
                     {"entries", std::to_string(state.entries.size() - skipped)},
                     {"challenges", std::to_string(challenges_.size())}});
}

void Committed::joinOwn(const Locked& locked, RankIndex::Member member, const std::vector<WriteRecord>& records,
                        std::vector<Values>& entryValues) {
    std::size_t entry = 0;
    for (const WriteRecord& record : records) {
        std::visit(
            [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, AccountRecord>) {
                    member = accounts_.add(r).member;
                } else if constexpr (std::is_same_v<R, OutboxRecord>) {
                    return;  // for the other nodes
                } else if constexpr (std::is_same_v<R, ChallengeRecord>) {
                    return;  // stored by a challenge step of its own, never with a player's writes
                } else if constexpr (std::is_same_v<R, SessionRecord>) {
                    sessions_.apply(locked, r);
                } else if constexpr (std::is_same_v<R, EntryRecord>) {
                    if (member == kNewAccount) return;
                    // With several nodes each record carries the version the database gave it:
                    // another node's later update that came in before this answer stays.
                    if (boards_.holdsLater(r.board, member, r.version)) {
                        ++entry;
                        return;
                    }
                    boards_.put(r.board, member, RankKey{r.key1, r.key2, static_cast<std::uint64_t>(r.seq)},
                                std::move(entryValues[entry++]));
                    boards_.setVersion(r.board, member, r.version);
                } else if constexpr (kVersioned<R>) {
                    if (member == kNewAccount) return;
                    putVersioned(accounts_.byMember(member), r, r.version, /*keepSame=*/false);
                } else {
                    static_assert(always_false<R>, "a record kind the committed state does not take");
                }
            },
            record);
    }
}

void Committed::joinRemote(const Locked& locked, const OutboxRow& row, std::vector<WriteRecord>& records) {
    std::size_t versioned = 0;
    for (WriteRecord& record : records) {
        std::visit(
            [&](auto& r) {
                using R = std::decay_t<decltype(r)>;
                // The record's version, counted before anything is skipped: the versions follow
                // the versioned records of the row in their order. None (0) is older than every
                // numbered one.
                std::int64_t version = 0;
                if constexpr (kVersioned<R>) {
                    version = versioned < row.versions.size() ? row.versions[versioned] : 0;
                    ++versioned;
                }
                if constexpr (std::is_same_v<R, ChallengeRecord>) {
                    challenges_.adopt(r);
                } else if constexpr (std::is_same_v<R, AccountRecord>) {
                    if (!accounts_.byUserId(r.userId) && !accounts_.byUserName(r.userName)) accounts_.add(std::move(r));
                } else if constexpr (std::is_same_v<R, SessionRecord>) {
                    sessions_.apply(locked, r);
                } else if constexpr (std::is_same_v<R, OutboxRecord>) {
                    return;  // never in a state row
                } else if constexpr (kVersioned<R>) {
                    // An account this node has not heard of: its sign-up comes first.
                    Account* account = accounts_.byUserId(row.userId);
                    if (!account) return;
                    // A row this node has a newer commit of (its own, or one read before)
                    // changes nothing.
                    if constexpr (std::is_same_v<R, EntryRecord>) {
                        if (version > 0) boards_.restoreVersion(r, account->member, version);
                    } else {
                        putVersioned(*account, r, version, /*keepSame=*/true);
                    }
                } else {
                    static_assert(always_false<R>, "a record kind another node's state row does not carry");
                }
            },
            record);
    }
}

}  // namespace server
