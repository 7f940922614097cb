#include "server/core/GameService.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>

#include <nlohmann/json.hpp>

#include "protocol/Codec.hpp"
#include "server/core/Log.hpp"

namespace server {
namespace {

bool plainText(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

std::size_t encodedLength(std::string_view text) {
    return text.size() + static_cast<std::size_t>(
                             std::count_if(text.begin(), text.end(), [](char c) { return c == '"' || c == '\\'; }));
}

bool shownText(std::string_view s) {
    if (!plainText(s)) return false;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]), b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xC2 && b1 >= 0x80 && b1 <= 0x9F) return false;  // U+0080..U+009F
        if (b0 == 0xE2 && i + 2 < s.size() && b1 == 0x80 &&
            (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9))
            return false;  // U+2028, U+2029
    }
    return true;
}

// [SECTION] Helpers

std::int64_t systemClockUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t systemClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::pair<std::string, std::int64_t> titleOf(std::int64_t p) {
    if (p >= 10001) return {"Dranum", 5};
    if (p >= 5001) return {"Pirvale", 4};
    if (p >= 2000) return {"Mosund", 3};
    if (p >= 1000) return {"Keltro", 2};
    if (p >= 500) return {"Varnik", 1};
    return {"Sulvek", 0};
}

std::optional<std::int64_t> parseIsoTime(std::string_view t) {
    auto digits = [&](std::size_t pos, std::size_t n, int& out) {
        if (pos + n > t.size()) return false;
        out = 0;
        for (std::size_t i = pos; i < pos + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!digits(0, 4, y) || t.size() < 19 || t[4] != '-' || !digits(5, 2, mo) || t[7] != '-' || !digits(8, 2, d) ||
        (t[10] != 'T' && t[10] != ' ') || !digits(11, 2, h) || t[13] != ':' || !digits(14, 2, mi) || t[16] != ':' ||
        !digits(17, 2, s))
        return std::nullopt;
    std::size_t pos = 19;
    if (pos < t.size() && t[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') ++pos;
        if (pos == start) return std::nullopt;
    }
    std::string_view zone = t.substr(pos);
    if (!(zone.empty() || zone == "Z" || zone == "+00:00")) return std::nullopt;
    using namespace std::chrono;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
    auto days = sys_days{ymd}.time_since_epoch().count();
    return ((static_cast<std::int64_t>(days) * 24 + h) * 60 + mi) * 60000LL + s * 1000LL;
}

// [SECTION] Durable writes: a reply waits until every record it wrote is committed, and the
// state others read changes only then.

template <class T>
bool GameService::submitAll(const std::string& owner, Writes& writes, Result<T>& result, Reply<T>& done) {
    if (writes.records.empty() && !writes.dependsOnPending) return false;
    return submitWrites(owner, writes, [result = std::move(result), done = std::move(done)](Status stored) mutable {
        if (stored)
            done(std::move(result));
        else
            done(stored.error());
    });
}

namespace {

// Forgets what operation `op` left pending, now that the committed state holds it.
template <class P>
void forgetWrittenBy(P& pending, std::uint32_t op) {
    if (pending.wallet && pending.wallet->op == op) pending.wallet.reset();
    if (pending.stamps && pending.stamps->op == op) pending.stamps.reset();
    if (pending.rewardDay && pending.rewardDay->op == op) pending.rewardDay.reset();
    std::erase_if(pending.entries, [op](const auto& e) { return e.op == op; });
    std::erase_if(pending.sessions, [op](const auto& s) { return s.second == op; });
}

}  // namespace

namespace {

// The member of a challenge push in the outbox that carries its time (Delivery::atMs).
constexpr const char* kAtMs = "atMs";

// What a player's operation committed, for the other nodes: the records as JSON.
std::string stateBody(const std::vector<WriteRecord>& records) {
    nlohmann::json out = nlohmann::json::array();
    for (const WriteRecord& record : records) {
        std::visit(
            [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, AccountRecord>)
                    out.push_back({{"t", "account"},
                                   {"user", r.userId},
                                   {"name", r.userName},
                                   {"display", r.displayName},
                                   {"hash", r.passwordHash},
                                   {"c1", r.currency1},
                                   {"c2", r.currency2},
                                   {"stamps", r.dayStamps},
                                   {"created", r.createdMs},
                                   {"reward", r.rewardDay}});
                else if constexpr (std::is_same_v<R, WalletRecord>)
                    out.push_back({{"t", "wallet"}, {"user", r.userId}, {"c1", r.currency1}, {"c2", r.currency2}});
                else if constexpr (std::is_same_v<R, DayStampsRecord>)
                    out.push_back({{"t", "stamps"}, {"user", r.userId}, {"stamps", r.dayStamps}});
                else if constexpr (std::is_same_v<R, RewardDayRecord>)
                    out.push_back({{"t", "reward"}, {"user", r.userId}, {"day", r.day}});
                else if constexpr (std::is_same_v<R, EntryRecord>)
                    out.push_back({{"t", "entry"},
                                   {"user", r.userId},
                                   {"board", r.board},
                                   {"k1", r.key1},
                                   {"k2", r.key2},
                                   {"seq", r.seq},
                                   {"vals", r.values}});
                else if constexpr (std::is_same_v<R, SessionRecord>)
                    out.push_back({{"t", "session"}, {"user", r.userId}, {"hash", r.tokenHash}, {"exp", r.expiresMs}});
                else if constexpr (std::is_same_v<R, ChallengeRecord>)
                    out.push_back({{"t", "challenge"},
                                   {"id", r.id},
                                   {"from", r.challengerId},
                                   {"to", r.invitedId},
                                   {"state", r.state},
                                   {"end", r.endMs},
                                   {"started", r.startedMs},
                                   {"closed", r.closedMs},
                                   {"winner", r.winnerId}});
            },
            record);
    }
    return out.dump();
}

// The records of a state row; false when it is not one this server writes.
bool stateRecords(const std::string& body, std::vector<WriteRecord>& out) {
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_array()) return false;
    try {
        for (const nlohmann::json& r : doc) {
            const std::string t = r.at("t").get<std::string>();
            if (t == "account")
                out.push_back(AccountRecord{
                    r.at("user").get<std::string>(), r.at("name").get<std::string>(),
                    r.at("display").get<std::string>(), r.at("hash").get<std::string>(), r.at("c1").get<std::int64_t>(),
                    r.at("c2").get<std::int64_t>(), r.at("stamps").get<std::array<std::int64_t, 4>>(),
                    r.at("created").get<std::int64_t>(), r.value("reward", AccountRecord::kNoRewardDay)});
            else if (t == "wallet")
                out.push_back(WalletRecord{r.at("user").get<std::string>(), r.at("c1").get<std::int64_t>(),
                                           r.at("c2").get<std::int64_t>()});
            else if (t == "stamps")
                out.push_back(DayStampsRecord{r.at("user").get<std::string>(),
                                              r.at("stamps").get<std::array<std::int64_t, 4>>()});
            else if (t == "reward")
                out.push_back(RewardDayRecord{r.at("user").get<std::string>(), r.at("day").get<std::int64_t>()});
            else if (t == "entry")
                out.push_back(EntryRecord{r.at("board").get<std::string>(), r.at("user").get<std::string>(),
                                          r.at("k1").get<std::int64_t>(), r.at("k2").get<std::int64_t>(),
                                          r.at("seq").get<std::int64_t>(), r.at("vals").get<std::string>()});
            else if (t == "session")
                out.push_back(SessionRecord{r.at("hash").get<std::string>(), r.at("user").get<std::string>(),
                                            r.at("exp").get<std::int64_t>()});
            else if (t == "challenge")
                out.push_back(ChallengeRecord{r.at("id").get<std::string>(), r.at("from").get<std::string>(),
                                              r.at("to").get<std::string>(), "", r.at("state").get<std::string>(),
                                              r.at("end").get<std::int64_t>(), r.at("started").get<std::int64_t>(),
                                              r.at("closed").get<std::int64_t>(), r.at("winner").get<std::string>()});
            else
                return false;
        }
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

}  // namespace

namespace {

// Why an operation's writes were not stored: a daily result another server took first, or the
// storage failed.
Failure notStored(const std::vector<WriteRecord>& records) {
    for (const WriteRecord& record : records)
        if (const auto* e = std::get_if<EntryRecord>(&record); e && e->taken)
            return makeError(protocol::ErrorCode::kBadRequest, "today's daily result is in already");
    return makeError(protocol::ErrorCode::kInternal, "storage failure");
}

}  // namespace

bool GameService::submitWrites(const std::string& owner, Writes& writes, std::function<void(Status)> done) {
    if (writes.records.empty() && !writes.dependsOnPending) return false;
    Pending& pending = writes.pending ? *writes.pending : pending_[owner];
    if (pending.run == 0) pending.run = ++runs_;
    const std::uint64_t run = pending.run;
    const std::uint32_t op = pending.submitted++;
    std::size_t entry = 0;
    std::vector<std::string> names;  // of a sign-up
    for (const WriteRecord& record : writes.records) {
        if (const auto* w = std::get_if<WalletRecord>(&record)) {
            pending.wallet = Pending::Wallet{w->currency1, w->currency2, op};
        } else if (const auto* d = std::get_if<DayStampsRecord>(&record)) {
            pending.stamps = Pending::Stamps{d->dayStamps, op};
        } else if (const auto* r = std::get_if<RewardDayRecord>(&record)) {
            pending.rewardDay = Pending::RewardDay{r->day, op};
        } else if (const auto* e = std::get_if<EntryRecord>(&record)) {
            const RankKey key{e->key1, e->key2, static_cast<std::uint64_t>(e->seq)};
            auto* mine = const_cast<Pending::Entry*>(pending.entry(e->board));
            if (mine)
                *mine = Pending::Entry{e->board, key, writes.entryValues[entry], op};
            else
                pending.entries.push_back(Pending::Entry{e->board, key, writes.entryValues[entry], op});
            ++entry;
        } else if (const auto* session = std::get_if<SessionRecord>(&record)) {
            pending.sessions.emplace_back(*session, op);
        } else if (const auto* a = std::get_if<AccountRecord>(&record)) {
            pendingNames_.insert(a->userName);
            names.push_back(a->userName);
        }
    }
    RankIndex::Member member = kNewAccount;
    if (writes.account)
        member = *writes.account;
    else if (const Account* account = names.empty() ? accounts_.byUserId(owner) : nullptr)
        member = account->member;
    if (config_.cluster && !writes.records.empty())
        writes.records.push_back(OutboxRecord{owner, "state", stateBody(writes.records), systemClockUs()});
    // The storage thread applies the records once they are durable.
    auto answer = [this, owner, member, run, op, values = std::move(writes.entryValues), done](
                      bool durable, std::vector<WriteRecord>& records) mutable {
        if (finished(owner, member, run, op, durable, records, values))
            done(Status{});
        else
            done(notStored(records));
    };
    if (storage_.submit(owner, std::move(writes.records), std::move(answer))) return true;
    // Closed: nothing can be made durable any more.
    for (const std::string& name : names) pendingNames_.erase(name);
    --pending.submitted;
    forgetWrittenBy(pending, op);
    done(makeError(protocol::ErrorCode::kInternal, "storage failure"));
    return true;
}

namespace {
thread_local const void* committing = nullptr;  // the service whose lock this thread holds for a commit
}  // namespace

void GameService::beginCommitted() {
    mutex_.lock();
    committing = this;
}

void GameService::endCommitted() {
    // The pushes and answers of the challenge steps stored in this commit, in one turn.
    std::vector<Settled> settled = std::exchange(settled_, {});
    DeliveryOrder::Turn turn;
    if (!settled.empty()) turn = order_.take();
    committing = nullptr;
    mutex_.unlock();
    if (!settled.empty()) handOn(settled, turn);
}

bool GameService::finished(const std::string& owner, RankIndex::Member member, std::uint64_t run, std::uint32_t op,
                           bool durable, const std::vector<WriteRecord>& records, std::vector<Values>& entryValues) {
    std::unique_lock lock(mutex_, std::defer_lock);
    if (committing != this) lock.lock();
    if (member == kNewAccount)
        for (const WriteRecord& record : records)
            if (const auto* a = std::get_if<AccountRecord>(&record)) pendingNames_.erase(a->userName);
    auto it = pending_.find(owner);
    // The owner's operations finish in the order they were submitted, so the one in its turn is
    // the oldest still pending; any other was worked out on top of a write that failed and was
    // failed with it (the storage never commits such a one).
    const bool inTurn = it != pending_.end() && it->second.run == run && it->second.finished == op;
    if (!inTurn) return false;
    if (!durable) {
        // The player's first write that failed: everything pending after it was worked out on
        // top of it and fails too, and what it would have changed is forgotten (a sign-up that
        // failed leaves its name free).
        pending_.erase(it);
        storage_.dropQueued(owner);
        return false;
    }
    applyCommitted(member, records, entryValues);
    ++it->second.finished;
    forgetWrittenBy(it->second, op);
    return true;
}

void GameService::applyCommitted(RankIndex::Member member, const std::vector<WriteRecord>& records,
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
                    std::deque<std::string>& mine = sessionsOf_[r.userId];
                    std::erase(mine, r.tokenHash);
                    if (r.expiresMs > 0) {
                        sessions_[r.tokenHash] = r;
                        mine.push_back(r.tokenHash);
                    } else {
                        sessions_.erase(r.tokenHash);  // ended: a resume with it fails from now on
                    }
                } else {
                    if (member == kNewAccount) return;
                    Account& account = accounts_.byMember(member);
                    // With several nodes each record carries the version the database gave it:
                    // another node's later update that came in before this answer stays, as it
                    // does in the database.
                    if constexpr (std::is_same_v<R, WalletRecord>) {
                        if (r.version < account.walletVersion) return;
                        account.record.currency1 = r.currency1;
                        account.record.currency2 = r.currency2;
                        account.walletVersion = r.version;
                    } else if constexpr (std::is_same_v<R, DayStampsRecord>) {
                        if (r.version < account.stampsVersion) return;
                        account.record.dayStamps = r.dayStamps;
                        account.stampsVersion = r.version;
                    } else if constexpr (std::is_same_v<R, RewardDayRecord>) {
                        if (r.version < account.rewardVersion) return;
                        account.record.rewardDay = r.day;
                        account.rewardVersion = r.version;
                    } else if (boards_.holdsLater(r.board, member, r.version)) {
                        ++entry;
                    } else {
                        boards_.put(r.board, member, RankKey{r.key1, r.key2, static_cast<std::uint64_t>(r.seq)},
                                    std::move(entryValues[entry++]));
                        // With several nodes: so that a late update from another node never
                        // overwrites this one.
                        boards_.setVersion(r.board, member, r.version);
                    }
                }
            },
            record);
    }
}

GameService::Pending* GameService::pendingOf(const std::string& userId) {
    auto it = pending_.find(userId);
    return it == pending_.end() ? nullptr : &it->second;
}

Account& GameService::workingCopy(const Account& committed, Writes& writes) {
    working_.member = committed.member;
    working_.record = committed.record;  // assigned: the copy's texts keep their storage
    writes.pending = pendingOf(committed.record.userId);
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

std::optional<Leaderboards::Standing> GameService::entryFor(std::string_view code, const Account& account,
                                                            const Writes& writes) const {
    std::size_t entry = 0;
    std::optional<Leaderboards::Standing> own;
    for (const WriteRecord& record : writes.records) {
        if (const auto* e = std::get_if<EntryRecord>(&record)) {
            if (e->board == code)
                own = Leaderboards::Standing{RankKey{e->key1, e->key2, static_cast<std::uint64_t>(e->seq)},
                                             &writes.entryValues[entry]};
            ++entry;
        }
    }
    if (own) return own;
    if (writes.pending)
        if (const Pending::Entry* e = writes.pending->entry(code)) return Leaderboards::Standing{e->key, &e->values};
    return boards_.standing(code, account.member);
}

void GameService::putEntry(std::string_view code, const Account& account, Values values, Writes& writes) {
    if (writes.pending && writes.pending->entry(code)) writes.dependsOnPending = true;
    auto record = boards_.decide(code, account.record.userId, values, entryFor(code, account, writes));
    if (!record) return;
    writes.records.push_back(std::move(*record));
    writes.entryValues.push_back(std::move(values));
}

// [SECTION] Life cycle

GameService::GameService(Storage& storage, ServiceConfig config)
    : storage_(storage),
      config_(std::move(config)),
      hasher_(config_.passwordCost),
      limiter_(config_.loginLimits),
      challenges_(config_.challengeLimits),
      passwords_(config_.hashLimits) {}

GameService::~GameService() { stop(); }

void GameService::refuseQueued() { passwords_.refuseQueued(); }

void GameService::stop() { passwords_.stop(); }

void GameService::setPushSink(PushSink* sink) {
    std::lock_guard lock(mutex_);
    sink_ = sink;
}

base::Status GameService::load() {
    base::Result<LoadedState> loaded = storage_.load();
    if (!loaded) return base::Error{loaded.error()};
    LoadedState& state = loaded.value();
    std::lock_guard lock(mutex_);
    for (AccountRecord& a : state.accounts) accounts_.add(std::move(a));
    std::sort(state.sessions.begin(), state.sessions.end(),
              [](const SessionRecord& a, const SessionRecord& b) { return a.expiresMs < b.expiresMs; });
    for (SessionRecord& s : state.sessions) {
        if (s.expiresMs <= now()) continue;
        sessionsOf_[s.userId].push_back(s.tokenHash);
        sessions_.emplace(s.tokenHash, std::move(s));
    }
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
        return c.state != "issued" && c.state != "running" && c.closedMs + config_.challengeLimits.closedKeepMs < now();
    });
    std::sort(stored.begin(), stored.end(),
              [](const ChallengeRecord& a, const ChallengeRecord& b) { return a.closedMs < b.closedMs; });
    for (const ChallengeRecord& c : stored) challenges_.restore(c);  // what it leaves aside goes at the first tick
    logLine("info", {{"what", "storage loaded"},
                     {"accounts", std::to_string(accounts_.size())},
                     {"entries", std::to_string(state.entries.size() - skipped)},
                     {"challenges", std::to_string(challenges_.size())}});
    return {};
}

namespace {

// A push as it goes to the other nodes: the frame, with the challenge's time for their copy.
std::string outboxBody(const Delivery& p) {
    std::string body = protocol::encodePush(p.message);
    if (p.atMs > 0) {
        nlohmann::json frame = nlohmann::json::parse(body);
        frame[kAtMs] = p.atMs;
        body = frame.dump();
    }
    return body;
}

}  // namespace

void GameService::deliver(Deliveries& pushes, DeliveryOrder::Turn& turn) {
    PushSink* sink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    turn.wait();
    if (!sink) return;
    const std::int64_t madeAt = systemClockUs();
    for (Delivery& p : pushes) {
        if (p.madeAtUs == 0) p.madeAtUs = madeAt;
        if (sink->push(p) || !config_.cluster) continue;
        // Perhaps connected to another node: through the outbox, in the player's own order. Its
        // owner is not the player's, so that a failed write of theirs here never takes it along.
        // The challenge's time goes along for that node's copy (not for the player).
        std::vector<WriteRecord> out{OutboxRecord{p.toUserId, "push", outboxBody(p), p.madeAtUs}};
        storage_.submit("push:" + p.toUserId, std::move(out), [](bool durable, std::vector<WriteRecord>&) {
            if (!durable) logLine("error", {{"what", "push for another node not stored"}});
        });
    }
    turn.finish();
}

// [SECTION] Accounts and sign-in

Result<protocol::SessionReply> GameService::openSession(const AccountRecord& account, Writes& writes) {
    std::string token = randomHex(32);
    SessionRecord s{tokenHash(token), account.userId, now() + config_.sessionLifetimeMs};
    // The player's sessions as they stand once their pending writes are committed, oldest first.
    std::deque<std::string> mine;
    if (auto it = sessionsOf_.find(account.userId); it != sessionsOf_.end()) mine = it->second;
    writes.pending = pendingOf(account.userId);
    if (writes.pending) {
        for (const auto& [session, op] : writes.pending->sessions) {
            std::erase(mine, session.tokenHash);
            if (session.expiresMs > 0) mine.push_back(session.tokenHash);
        }
    }
    mine.push_back(s.tokenHash);
    writes.records.push_back(std::move(s));
    // The oldest sessions end; stored as expired, so they do not come back after a restart.
    while (config_.sessionsPerAccount && mine.size() > config_.sessionsPerAccount) {
        writes.records.push_back(SessionRecord{mine.front(), account.userId, 0});
        mine.pop_front();
    }
    return protocol::SessionReply{account.userId, account.userName, account.displayName, std::move(token)};
}

namespace {

Failure notQueued(PasswordQueue::Admitted why) {
    using A = PasswordQueue::Admitted;
    switch (why) {
        case A::ConnectionBusy:
            return makeError(protocol::ErrorCode::kRateLimited, "sign-ins of this connection are still being checked");
        case A::AddressBusy:
            return makeError(protocol::ErrorCode::kRateLimited, "too many sign-ins from this address at once");
        case A::Stopped:
            return makeError(protocol::ErrorCode::kInternal, "the server is stopping");
        default:
            return makeError(protocol::ErrorCode::kRateLimited, "the server is busy with sign-ins; try again shortly");
    }
}

Failure stopping() { return makeError(protocol::ErrorCode::kInternal, "the server is stopping"); }

PasswordQueue::SteadyTime steadyIn(std::int64_t ms) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(0, ms));
}

}  // namespace

void GameService::registerAccount(protocol::Register request, const Caller& caller,
                                  Reply<protocol::SessionReply> done) {
    auto& [userName, displayName, password] = request;
    if (userName.empty() || userName.size() > 64 || !plainText(userName))
        return done(makeError(protocol::ErrorCode::kBadRequest, "userName must be 1 to 64 bytes of text"));
    if (encodedLength(displayName) > config_.texts.maxDisplayName || !shownText(displayName))
        return done(makeError(protocol::ErrorCode::kBadRequest, "displayName must be at most " +
                                                                    std::to_string(config_.texts.maxDisplayName) +
                                                                    " bytes of text without control characters"));
    if (displayName.empty()) return done(makeError(protocol::ErrorCode::kBadRequest, "displayName is missing"));
    if (password.size() < std::max<std::size_t>(config_.minPassword, 1) || password.size() > 1024)
        return done(makeError(protocol::ErrorCode::kBadRequest,
                              "password must be " + std::to_string(config_.minPassword) + " to 1024 bytes"));
    std::lock_guard lock(mutex_);
    if (accounts_.byUserName(userName) || pendingNames_.count(userName))
        return done(makeError(protocol::ErrorCode::kNameTaken, "user name is taken"));
    if (!limiter_.reserveSignup(caller.address, now()))
        return done(
            makeError(protocol::ErrorCode::kRateLimited, "too many sign-ups from this address; try again later"));
    // The answer runs once, from the job or from its refusal.
    auto answer = std::make_shared<Reply<protocol::SessionReply>>(std::move(done));
    const std::string address = caller.address;
    PasswordQueue::Job job;
    job.connection = caller.connection;
    job.address = caller.address;
    job.account = userName;
    job.refuse = [this, answer, address] {
        {
            std::lock_guard relock(mutex_);
            limiter_.signedUp(address, false, now());
        }
        (*answer)(stopping());
    };
    job.run = [this, answer, address, userName = std::move(userName), displayName = std::move(displayName),
               password = std::move(password)]() mutable {
        std::optional<std::string> hash = hasher_.hash(password);
        std::unique_lock relock(mutex_);
        if (!hash || accounts_.byUserName(userName) || pendingNames_.count(userName)) {
            limiter_.signedUp(address, false, now());
            relock.unlock();
            if (!hash) logLine("error", {{"what", "password hashing failed"}});
            return (*answer)(hash ? makeError(protocol::ErrorCode::kNameTaken, "user name is taken")
                                  : makeError(protocol::ErrorCode::kInternal, "internal error"));
        }
        limiter_.signedUp(address, true, now());
        Writes writes;
        AccountRecord record;
        do record.userId = "u_" + randomHex(8);
        while (accounts_.byUserId(record.userId) || pending_.count(record.userId));
        record.userName = std::move(userName);
        record.displayName = std::move(displayName);
        record.passwordHash = std::move(*hash);
        record.currency1 = config_.startingLives;
        record.createdMs = now();
        // The account exists for everyone once it is durable; until then only its name is kept.
        Result<protocol::SessionReply> signedIn = openSession(record, writes);
        writes.records.insert(writes.records.begin(), record);
        logLine("info", {{"what", "registered"}, {"userId", record.userId}, {"address", address}});
        submitAll(record.userId, writes, signedIn, *answer);
    };
    if (auto admitted = passwords_.submit(std::move(job)); admitted != PasswordQueue::Admitted::Yes) {
        limiter_.signedUp(caller.address, false, now());
        (*answer)(notQueued(admitted));
    }
}

void GameService::authenticate(protocol::Authenticate request, const Caller& caller,
                               Reply<protocol::SessionReply> done) {
    auto& [userName, password] = request;
    std::lock_guard lock(mutex_);
    const auto lockedAnswer = [this](const std::string& name, const std::string& address) -> std::optional<Failure> {
        std::int64_t ms = limiter_.lockedFor(name, address, now());
        if (ms <= 0) return std::nullopt;
        std::int64_t minutes = (ms + 59999) / 60000;
        return makeError(protocol::ErrorCode::kLocked, "too many failed sign-ins; try again in " +
                                                           std::to_string(minutes) +
                                                           (minutes == 1 ? " minute" : " minutes"));
    };
    if (auto locked = lockedAnswer(userName, caller.address)) return done(*locked);
    std::optional<std::int64_t> turn = limiter_.turnFor(userName, caller.address, now());
    if (!turn)
        return done(makeError(protocol::ErrorCode::kRateLimited,
                              "too many sign-ins for this account or address; try again in a few seconds"));
    auto answer = std::make_shared<Reply<protocol::SessionReply>>(std::move(done));
    PasswordQueue::Job job;
    job.connection = caller.connection;
    job.address = caller.address;
    job.account = userName;
    job.notBefore = steadyIn(*turn - now());
    job.refuse = [answer] { (*answer)(stopping()); };
    job.run = [this, answer, lockedAnswer, userName = std::move(userName), password = std::move(password),
               address = caller.address]() mutable {
        std::string hash;
        {
            // Checked again now that it is this attempt's turn: failures counted since it was
            // queued count against it.
            std::lock_guard relock(mutex_);
            if (auto locked = lockedAnswer(userName, address)) return (*answer)(*locked);
            if (Account* a = accounts_.byUserName(userName)) hash = a->record.passwordHash;
        }
        bool ok = false;
        if (hash.empty())
            hasher_.verifyDummy(password);
        else
            ok = hasher_.verify(hash, password);
        Writes writes;
        std::unique_lock relock(mutex_);
        Account* account = ok ? accounts_.byUserName(userName) : nullptr;
        if (!account) {
            limiter_.failed(userName, address, now());
            relock.unlock();
            logLine("info", {{"what", "sign-in refused"}, {"address", address}});
            return (*answer)(
                makeError(protocol::ErrorCode::kInvalidCredentials, "unknown user name or wrong password"));
        }
        limiter_.succeeded(userName, address);
        Result<protocol::SessionReply> signedIn = openSession(account->record, writes);
        submitAll(account->record.userId, writes, signedIn, *answer);
    };
    if (auto admitted = passwords_.submit(std::move(job)); admitted != PasswordQueue::Admitted::Yes)
        (*answer)(notQueued(admitted));
}

void GameService::resume(protocol::Resume request, Reply<protocol::SessionReply> done) {
    const std::string& session = request.session;
    Result<protocol::SessionReply> result =
        makeError(protocol::ErrorCode::kInvalidCredentials, "unknown or expired session");
    {
        std::lock_guard lock(mutex_);
        auto it = sessions_.find(tokenHash(session));
        if (it != sessions_.end() && it->second.expiresMs > now()) {
            if (Account* a = accounts_.byUserId(it->second.userId))
                result = protocol::SessionReply{a->record.userId, a->record.userName, a->record.displayName, session};
        }
    }
    done(std::move(result));
}

void GameService::signOut(const std::string& userId, const std::string& sessionHash,
                          Reply<protocol::SignOutReply> done) {
    Result<protocol::SignOutReply> result = protocol::SignOutReply{};
    {
        std::lock_guard lock(mutex_);
        Writes writes;
        writes.pending = pendingOf(userId);
        writes.records.push_back(SessionRecord{sessionHash, userId, 0});
        if (submitAll(userId, writes, result, done)) return;
    }
    done(std::move(result));
}

Result<protocol::AccountDetailsReply> GameService::accountDetails(const std::string& userId) {
    std::lock_guard lock(mutex_);
    Account* a = accounts_.byUserId(userId);
    if (!a) return makeError(protocol::ErrorCode::kNotFound, "no such player");
    return protocol::AccountDetailsReply{a->record.userId, a->record.displayName, a->record.currency1,
                                         a->record.currency2};
}

// [SECTION] Custom events

void GameService::logEvent(const std::string& userId, const protocol::LogEvent& request,
                           Reply<protocol::LogEventReply> done) {
    Writes writes;
    std::optional<Result<protocol::LogEventReply>> immediate;
    {
        std::lock_guard lock(mutex_);
        Result<protocol::Values> handled = makeError(protocol::ErrorCode::kNotFound, "no such player");
        if (const Account* committed = accounts_.byUserId(userId)) {
            handled = handleEvent(workingCopy(*committed, writes), request, writes);
        }
        Result<protocol::LogEventReply> result = handled.ok()
                                                     ? Result<protocol::LogEventReply>({std::move(handled).value()})
                                                     : Result<protocol::LogEventReply>(handled.error());
        commitSteps(challenges_.takeAbandoned());
        if (writes.duel) {
            // A duel's result writes nothing else: it is answered when its step is stored.
            commitStep(std::move(*writes.duel), [done, result](Status stored) mutable {
                done(stored ? std::move(result) : Result<protocol::LogEventReply>(stored.error()));
            });
            return;
        }
        if (!submitAll(userId, writes, result, done)) immediate = std::move(result);
    }
    if (immediate) done(std::move(*immediate));
}

// [SECTION] Leaderboards

protocol::Entry GameService::view(const RankedEntry& e) const {
    const Account& a = accounts_.byMember(e.member);
    return protocol::Entry{static_cast<std::int64_t>(e.rank), a.record.userId, a.record.displayName,
                           toProtocol(*e.values)};
}

Result<protocol::LeaderboardDataReply> GameService::leaderboardData(const protocol::LeaderboardData& request) {
    const auto& [shortCode, entryCount] = request;
    if (entryCount < 1 || entryCount > 100)
        return makeError(protocol::ErrorCode::kBadRequest, "entryCount must be 1 to 100");
    if (!Leaderboards::known(shortCode)) return makeError(protocol::ErrorCode::kNotFound, "no such leaderboard");
    std::lock_guard lock(mutex_);
    protocol::LeaderboardDataReply reply;
    for (const RankedEntry& e : boards_.top(shortCode, static_cast<std::size_t>(entryCount)))
        reply.data.push_back(view(e));
    return reply;
}

Result<protocol::LeaderboardEntriesReply> GameService::leaderboardEntries(const std::string& userId,
                                                                          const protocol::LeaderboardEntries& request) {
    const auto& [shortCodes, playerId] = request;
    if (shortCodes.size() > 32) return makeError(protocol::ErrorCode::kBadRequest, "at most 32 short codes");
    for (const std::string& code : shortCodes)
        if (!Leaderboards::known(code))
            return makeError(protocol::ErrorCode::kNotFound, "no such leaderboard \"" + code + "\"");
    std::unique_lock lock(mutex_, std::defer_lock);
    if (committing != this) lock.lock();  // also read from a commit's callback, under its lock
    Account* player = accounts_.byUserId(playerId ? *playerId : userId);
    if (!player) return makeError(protocol::ErrorCode::kNotFound, "no such player");
    protocol::LeaderboardEntriesReply reply;
    for (const std::string& code : shortCodes)
        if (auto e = boards_.entry(code, player->member)) reply.entries.emplace(code, view(*e));
    return reply;
}

void GameService::leaderboardEntries(const std::string& userId, const protocol::LeaderboardEntries& request,
                                     Reply<protocol::LeaderboardEntriesReply> done) {
    const bool own = !request.playerId || *request.playerId == userId;
    {
        std::lock_guard lock(mutex_);
        Pending* pending = own ? pendingOf(userId) : nullptr;
        if (pending && pending->submitted != pending->finished) {
            // Nothing to write: the answer waits behind the player's own writes, then reads.
            Writes writes;
            writes.pending = pending;
            writes.dependsOnPending = true;
            if (submitWrites(userId, writes, [this, userId, request, done](Status stored) {
                    if (!stored) return done(stored.error());
                    done(leaderboardEntries(userId, request));
                }))
                return;
        }
    }
    done(leaderboardEntries(userId, request));
}

// [SECTION] Challenges

void GameService::createChallenge(const std::string& userId, const protocol::CreateChallenge& r,
                                  Reply<protocol::CreateChallengeReply> done) {
    using protocol::ErrorCode;
    if (r.challengeShortCode.empty() || r.challengeShortCode.size() > 64)
        return done(makeError(ErrorCode::kBadRequest, "challengeShortCode must be 1 to 64 bytes"));
    if (r.usersToChallenge.size() != 1)
        return done(makeError(ErrorCode::kBadRequest, "usersToChallenge must name exactly one player"));
    if (r.minPlayers < 1 || r.maxPlayers < r.minPlayers)
        return done(makeError(ErrorCode::kBadRequest, "bad minPlayers/maxPlayers"));
    std::optional<std::int64_t> end = parseIsoTime(r.endTime);
    if (!end) return done(makeError(ErrorCode::kBadRequest, "endTime must be an ISO-8601 UTC time"));
    std::optional<Failure> refused;
    {
        std::lock_guard lock(mutex_);
        Account* challenger = accounts_.byUserId(userId);
        Account* invited = accounts_.byUserId(r.usersToChallenge[0]);
        if (!challenger || !invited)
            refused = makeError(ErrorCode::kNotFound, "no such player");
        else if (invited == challenger)
            refused = makeError(ErrorCode::kBadRequest, "a player cannot challenge themselves");
        else if (*end <= now())
            refused = makeError(ErrorCode::kBadRequest, "endTime is in the past");
        if (!refused) {
            // expired challenges free their places before the limits are looked at
            commitSteps(challenges_.sweep(now(), 1024, [this](const Challenge& c) { return judgeLate(c); }));
            auto created = challenges_.create(userId, invited->record.userId, *end, now());
            if (created.ok()) {
                const Challenge& c = *created.value();
                ChallengeStep step = challenges_.created(c);
                // The invited player's stake needs the challenger's duel points: the latest "dp".
                std::int64_t points = 0;
                if (auto e = boards_.entry("dp", challenger->member))
                    if (const Value* p = findValue(*e->values, "p"); p && std::holds_alternative<std::int64_t>(*p))
                        points = std::get<std::int64_t>(*p);
                step.pushes.push_back(
                    {c.invitedId, protocol::ChallengeIssued{c.id, challenger->record.displayName, userId, points}});
                step.pushes.back().atMs = c.endTimeMs;
                commitStep(std::move(step), [done, id = c.id](Status stored) {
                    if (stored)
                        done(protocol::CreateChallengeReply{id});
                    else
                        done(stored.error());
                });
                commitSteps(challenges_.takeAbandoned());
                return;
            }
            refused = created.error();
        }
    }
    done(std::move(*refused));
}

void GameService::answerChallenge(const std::string& userId, const std::string& challengeId, bool accept,
                                  std::function<void(Status)> done) {
    std::optional<Failure> refused;
    {
        std::lock_guard lock(mutex_);
        auto step =
            accept ? challenges_.accept(userId, challengeId, now()) : challenges_.decline(userId, challengeId, now());
        commitSteps(challenges_.takeAbandoned());
        if (step.ok())
            commitStep(std::move(step).value(), std::move(done));
        else
            refused = step.error();
    }
    if (refused) done(std::move(*refused));
}

void GameService::acceptChallenge(const std::string& userId, const protocol::AcceptChallenge& request,
                                  Reply<protocol::AcceptChallengeReply> done) {
    answerChallenge(userId, request.challengeInstanceId, true, [done, id = request.challengeInstanceId](Status s) {
        if (s)
            done(protocol::AcceptChallengeReply{id});
        else
            done(s.error());
    });
}

void GameService::declineChallenge(const std::string& userId, const protocol::DeclineChallenge& request,
                                   Reply<protocol::DeclineChallengeReply> done) {
    answerChallenge(userId, request.challengeInstanceId, false, [done](Status s) {
        if (s)
            done(protocol::DeclineChallengeReply{});
        else
            done(s.error());
    });
}

namespace {

// Why a step lost to one taken first elsewhere: the invitation or the duel is over.
Failure lostStep(const ChallengeStep& step) {
    if (step.before && step.before->state == ChallengeState::Issued)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge is no longer open");
    return makeError(protocol::ErrorCode::kChallengeEnded, "challenge has already ended");
}

}  // namespace

void GameService::commitStep(ChallengeStep step, std::function<void(Status)> answered) {
    // An owner per step: one lost or failed never takes another step of the same challenge
    // along, which the stored row judges for itself.
    std::string owner = "duel:" + step.record.id + "#" + std::to_string(step.version);
    std::vector<WriteRecord> records{step.record};
    // Every node keeps a copy of every challenge: the step travels in its own transaction's
    // outbox row, so a node learns of a duel even when none of its players is in it.
    // The pushes for players not connected here go in that row too, so they are committed with
    // the step: a node gone right after it cannot leave them unsent, and a step lost sends none.
    // (A player connected here when the step is taken but gone when it is stored is sent theirs
    // in a transaction of its own, as deliver() does.)
    if (config_.cluster) {
        const std::int64_t madeUs = systemClockUs();
        records.push_back(OutboxRecord{step.record.challengerId, "state", stateBody(records), madeUs});
        std::erase_if(step.pushes, [&](const Delivery& p) {
            if (sink_ && sink_->connected(p.toUserId)) return false;
            records.push_back(OutboxRecord{p.toUserId, "push", outboxBody(p), madeUs});
            return true;
        });
    }
    auto shared = std::make_shared<ChallengeStep>(std::move(step));
    auto stored = [this, shared, answered](bool durable, std::vector<WriteRecord>& written) {
        std::unique_lock lock(mutex_, std::defer_lock);
        const bool inCommit = committing == this;
        if (!inCommit) lock.lock();
        Status status;
        Deliveries pushes;
        if (durable) {
            pushes = std::move(shared->pushes);
        } else if (const auto* r = written.empty() ? nullptr : std::get_if<ChallengeRecord>(&written.front());
                   r && r->lost) {
            challenges_.lost(*shared);
            status = lostStep(*shared);
            logLine("info", {{"what", "challenge step taken elsewhere first"}, {"challengeId", shared->record.id}});
        } else {
            challenges_.undo(*shared);
            status = makeError(protocol::ErrorCode::kInternal, "storage failure");
        }
        Settled settled{std::move(pushes), {}};
        if (answered) settled.answer = [answered, status] { answered(status); };
        settled_.push_back(std::move(settled));
        if (inCommit) return;  // handed on once the commit's callbacks are done
        std::vector<Settled> mine = std::exchange(settled_, {});
        DeliveryOrder::Turn turn = order_.take();
        lock.unlock();
        handOn(mine, turn);
    };
    if (storage_.submit(std::move(owner), std::move(records), std::move(stored))) return;
    challenges_.undo(*shared);
    if (answered) answered(stopping());
}

void GameService::commitSteps(ChallengeSteps steps) {
    for (ChallengeStep& step : steps) commitStep(std::move(step), {});
}

void GameService::handOn(std::vector<Settled>& settled, DeliveryOrder::Turn& turn) {
    Deliveries pushes;
    for (Settled& s : settled) std::move(s.pushes.begin(), s.pushes.end(), std::back_inserter(pushes));
    deliver(pushes, turn);
    for (Settled& s : settled)
        if (s.answer) s.answer();
}

// A duel nobody reported on by its deadline ends as the players' games would have ended it at
// their time-up: the smaller best distance ("chalP", 1 to 9; 0 none) wins, equal ones draw.
Verdict GameService::judgeLate(const Challenge& c) {
    auto best = [&](const std::string& userId) -> std::int64_t {
        Account* a = accounts_.byUserId(userId);
        auto e = a ? boards_.entry("chalP", a->member) : std::nullopt;
        const Value* p = e ? findValue(*e->values, "p") : nullptr;
        return p && std::holds_alternative<std::int64_t>(*p) ? std::get<std::int64_t>(*p) : 0;
    };
    const std::int64_t a = best(c.challengerId), b = best(c.invitedId);
    if (a == b) return {};
    if (a != 0 && (b == 0 || a < b)) return {c.challengerId, a};
    return {c.invitedId, b};
}

void GameService::tick() {
    std::lock_guard lock(mutex_);
    commitSteps(challenges_.sweep(now(), 1024, [this](const Challenge& c) { return judgeLate(c); }));
    commitSteps(challenges_.takeAbandoned());
    // Players with nothing waiting for a commit any more.
    std::erase_if(pending_, [](const auto& p) { return p.second.submitted == p.second.finished; });
}

void GameService::userBack(const std::string& userId) {
    std::lock_guard lock(mutex_);
    challenges_.userBack(userId);
}

void GameService::userLeft(const std::string& userId) {
    {
        std::lock_guard lock(mutex_);
        Account* account = accounts_.byUserId(userId);
        if (!account) return;
        commitSteps(challenges_.userLeft(userId, now()));
        Writes writes;
        writes.pending = pendingOf(userId);
        writes.account = account->member;
        if (auto e = entryFor("onlinePlayers", *account, writes)) {
            const Value* online = findValue(*e->values, "online");
            const Value* dp = findValue(*e->values, "dp");
            if (!online || *online != Value{std::int64_t{0}}) {
                Values v{{"online", std::int64_t{0}}, {"dp", dp ? *dp : Value{std::int64_t{0}}}};
                putEntry("onlinePlayers", *account, std::move(v), writes);
                submitWrites(userId, writes, [](Status stored) {
                    if (!stored) logLine("error", {{"what", "presence write failed"}});
                });
            }
        }
    }
}

// [SECTION] Nodes sharing the database

void GameService::applyRemote(std::vector<OutboxRow>& rows) {
    // Read before the lock is taken: requests wait for it, not for the parsing.
    struct Parsed {
        const OutboxRow* row;
        std::optional<Delivery> push;
        std::vector<WriteRecord> records;
    };
    std::vector<Parsed> parsed;
    parsed.reserve(rows.size());
    std::size_t unreadable = 0;
    for (const OutboxRow& row : rows) {
        Parsed p{&row, std::nullopt, {}};
        if (row.kind == "push") {
            std::int64_t atMs = 0;
            std::string body = row.body;
            if (body.find(kAtMs) != std::string::npos) {
                nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
                if (doc.is_object() && doc.contains(kAtMs) && doc[kAtMs].is_number_integer()) {
                    atMs = doc[kAtMs].get<std::int64_t>();
                    doc.erase(kAtMs);
                    body = doc.dump();
                }
            }
            auto frame = protocol::decodeServerFrame(body, [](std::int64_t) { return std::nullopt; });
            const protocol::Push* push = frame.ok() ? std::get_if<protocol::Push>(&frame.value()) : nullptr;
            if (push) p.push = Delivery{row.userId, *push, row.madeUs, true, atMs};
        } else if (row.kind != "state" || !stateRecords(row.body, p.records)) {
            p.records.clear();
        }
        if (!p.push && p.records.empty()) {
            ++unreadable;
            continue;
        }
        parsed.push_back(std::move(p));
    }
    Deliveries pushes;
    DeliveryOrder::Turn turn;
    PushSink* sink;
    {
        std::lock_guard lock(mutex_);
        for (Parsed& p : parsed) {
            // The duel takes the same step here. Every push in the outbox is of a step the other
            // node stored, which no other server took too: it is passed on.
            if (p.push) {
                challenges_.mirror(*p.push, p.push->atMs, now());
                pushes.push_back(std::move(*p.push));
            } else {
                applyRemoteState(*p.row, p.records);
            }
        }
        sink = sink_;
        if (!pushes.empty()) turn = order_.take();
    }
    if (unreadable) logLine("error", {{"what", "outbox rows not understood"}, {"count", std::to_string(unreadable)}});
    turn.wait();
    if (sink)
        for (const Delivery& p : pushes) sink->push(p);
    turn.finish();
}

void GameService::applyRemoteState(const OutboxRow& row, std::vector<WriteRecord>& records) {
    std::size_t versioned = 0;
    for (WriteRecord& record : records) {
        if (const auto* c = std::get_if<ChallengeRecord>(&record)) {
            challenges_.adopt(*c);
            continue;
        }
        // The record's version, counted before anything is skipped: the versions follow the
        // versioned records of the row in their order. None (0) is older than every numbered one.
        std::int64_t version = 0;
        if (std::holds_alternative<EntryRecord>(record) || std::holds_alternative<WalletRecord>(record) ||
            std::holds_alternative<DayStampsRecord>(record) || std::holds_alternative<RewardDayRecord>(record)) {
            version = versioned < row.versions.size() ? row.versions[versioned] : 0;
            ++versioned;
        }
        if (auto* a = std::get_if<AccountRecord>(&record)) {
            if (!accounts_.byUserId(a->userId) && !accounts_.byUserName(a->userName)) accounts_.add(std::move(*a));
            continue;
        }
        if (auto* session = std::get_if<SessionRecord>(&record)) {
            std::deque<std::string>& mine = sessionsOf_[session->userId];
            std::erase(mine, session->tokenHash);
            if (session->expiresMs > 0) {
                sessions_[session->tokenHash] = *session;
                mine.push_back(session->tokenHash);
            } else {
                sessions_.erase(session->tokenHash);
            }
            continue;
        }
        Account* account = accounts_.byUserId(row.userId);
        if (!account) continue;  // an account this node has not heard of: its sign-up comes first
        // Each by its version: a row this node has a newer commit of (its own, or one read
        // before) changes nothing.
        if (const auto* w = std::get_if<WalletRecord>(&record)) {
            if (version <= account->walletVersion) continue;
            account->record.currency1 = w->currency1;
            account->record.currency2 = w->currency2;
            account->walletVersion = version;
        } else if (const auto* d = std::get_if<DayStampsRecord>(&record)) {
            if (version <= account->stampsVersion) continue;
            account->record.dayStamps = d->dayStamps;
            account->stampsVersion = version;
        } else if (const auto* reward = std::get_if<RewardDayRecord>(&record)) {
            if (version <= account->rewardVersion) continue;
            account->record.rewardDay = reward->day;
            account->rewardVersion = version;
        } else if (const auto* e = std::get_if<EntryRecord>(&record)) {
            if (version > 0) boards_.restoreVersion(*e, account->member, version);
        }
    }
}

}  // namespace server
