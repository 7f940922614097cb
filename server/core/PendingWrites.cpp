#include "server/core/PendingWrites.hpp"

#include <type_traits>
#include <variant>

namespace server {
namespace {

// Forgets what operation `op` left pending, now that the committed state holds it.
void forgetWrittenBy(Pending& pending, std::uint32_t op) {
    if (pending.wallet && pending.wallet->op == op) pending.wallet.reset();
    if (pending.stamps && pending.stamps->op == op) pending.stamps.reset();
    if (pending.rewardDay && pending.rewardDay->op == op) pending.rewardDay.reset();
    std::erase_if(pending.entries, [op](const auto& e) { return e.op == op; });
    std::erase_if(pending.sessions, [op](const auto& s) { return s.second == op; });
}

RankKey keyOf(const EntryRecord& e) { return RankKey{e.key1, e.key2, static_cast<std::uint64_t>(e.seq)}; }

}  // namespace

const Pending::Entry* Pending::entry(std::string_view board) const {
    for (const Entry& e : entries)
        if (e.board == board) return &e;
    return nullptr;
}

Pending::Entry* Pending::entry(std::string_view board) {
    return const_cast<Entry*>(static_cast<const Pending*>(this)->entry(board));
}

Pending* PendingWrites::of(const Locked&, const std::string& userId) {
    auto it = byUser_.find(userId);
    return it == byUser_.end() ? nullptr : &it->second;
}

Account& PendingWrites::workingCopy(const Locked& locked, const Account& committed, Writes& writes) {
    working_.member = committed.member;
    working_.record = committed.record;  // assigned: the copy's texts keep their storage
    writes.pending = of(locked, committed.record.userId);
    writes.account = committed.member;
    if (!writes.pending) return working_;
    const Pending& pending = *writes.pending;
    if (pending.wallet) {
        working_.record.currency1 = pending.wallet->lives;
        working_.record.currency2 = pending.wallet->stars;
        writes.dependsOnPending = true;
    }
    if (pending.stamps) {
        working_.record.dayStamps = pending.stamps->stamps;
        writes.dependsOnPending = true;
    }
    if (pending.rewardDay) {
        // A second reward asked before the first is durable is refused like one after it.
        working_.record.rewardDay = pending.rewardDay->day;
        writes.dependsOnPending = true;
    }
    return working_;
}

std::optional<Leaderboards::Standing> PendingWrites::entryFor(const Locked&, std::string_view code,
                                                              const Account& account, const Writes& writes) const {
    std::size_t entry = 0;
    std::optional<Leaderboards::Standing> own;
    for (const WriteRecord& record : writes.records) {
        if (const auto* e = std::get_if<EntryRecord>(&record)) {
            if (e->board == code) own = Leaderboards::Standing{keyOf(*e), &writes.entryValues[entry]};
            ++entry;
        }
    }
    if (own) return own;
    if (writes.pending)
        if (const Pending::Entry* e = std::as_const(*writes.pending).entry(code))
            return Leaderboards::Standing{e->key, &e->values};
    return boards_.standing(code, account.member);
}

void PendingWrites::putEntry(const Locked& locked, std::string_view code, const Account& account, Values values,
                             Writes& writes) {
    if (writes.pending && std::as_const(*writes.pending).entry(code)) writes.dependsOnPending = true;
    auto record = boards_.decide(code, account.record.userId, values, entryFor(locked, code, account, writes));
    if (!record) return;
    writes.records.push_back(std::move(*record));
    writes.entryValues.push_back(std::move(values));
}

PendingWrites::Ticket PendingWrites::add(const Locked&, const std::string& owner, Writes& writes) {
    Pending& pending = writes.pending ? *writes.pending : byUser_[owner];
    if (pending.run == 0) pending.run = ++runs_;
    Ticket ticket{pending.run, pending.submitted++, {}};
    const std::uint32_t op = ticket.op;
    std::size_t entry = 0;
    for (const WriteRecord& record : writes.records) {
        std::visit(
            [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, WalletRecord>) {
                    pending.wallet = Pending::Wallet{r.currency1, r.currency2, op};
                } else if constexpr (std::is_same_v<R, DayStampsRecord>) {
                    pending.stamps = Pending::Stamps{r.dayStamps, op};
                } else if constexpr (std::is_same_v<R, RewardDayRecord>) {
                    pending.rewardDay = Pending::RewardDay{r.day, op};
                } else if constexpr (std::is_same_v<R, EntryRecord>) {
                    Pending::Entry written{r.board, keyOf(r), writes.entryValues[entry++], op};
                    if (Pending::Entry* mine = pending.entry(r.board))
                        *mine = std::move(written);
                    else
                        pending.entries.push_back(std::move(written));
                } else if constexpr (std::is_same_v<R, SessionRecord>) {
                    pending.sessions.emplace_back(r, op);
                } else if constexpr (std::is_same_v<R, AccountRecord>) {
                    names_.insert(r.userName);
                    ticket.names.push_back(r.userName);
                } else if constexpr (std::is_same_v<R, OutboxRecord> || std::is_same_v<R, ChallengeRecord>) {
                    // nothing a later operation of the player reads
                } else {
                    static_assert(always_false<R>, "a record kind the pending writes do not keep");
                }
            },
            record);
    }
    return ticket;
}

void PendingWrites::withdraw(const Locked& locked, const std::string& owner, const Ticket& ticket) {
    for (const std::string& name : ticket.names) names_.erase(name);
    if (Pending* pending = of(locked, owner)) {
        --pending->submitted;
        forgetWrittenBy(*pending, ticket.op);
    }
}

PendingWrites::Outcome PendingWrites::finished(const Locked&, const std::string& owner, std::uint64_t run,
                                               std::uint32_t op, bool durable, const std::vector<WriteRecord>& records,
                                               bool signUp) {
    if (signUp)
        for (const WriteRecord& record : records)
            if (const auto* a = std::get_if<AccountRecord>(&record)) names_.erase(a->userName);
    auto it = byUser_.find(owner);
    // The owner's operations finish in the order they were submitted, so the one in its turn is
    // the oldest still pending; any other was worked out on top of a write that failed and was
    // failed with it (the storage never commits such a one).
    const bool inTurn = it != byUser_.end() && it->second.run == run && it->second.finished == op;
    if (!inTurn) return Outcome::OutOfTurn;
    if (!durable) {
        // Everything pending after it was worked out on top of it and fails too, and what it
        // would have changed is forgotten (a sign-up that failed leaves its name free).
        byUser_.erase(it);
        return Outcome::Failed;
    }
    ++it->second.finished;
    forgetWrittenBy(it->second, op);
    return Outcome::Durable;
}

void PendingWrites::sweep(const Locked&) {
    std::erase_if(byUser_, [](const auto& p) { return p.second.submitted == p.second.finished; });
}

}  // namespace server
