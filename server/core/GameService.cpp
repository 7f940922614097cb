#include "server/core/GameService.hpp"

#include <algorithm>
#include <chrono>

#include "server/log/Log.hpp"
#include "server/replication/Outbox.hpp"

namespace server {

// [SECTION] Durable writes: a reply waits until every record it wrote is committed, and the
// state others read changes only then.

template <class F>
void GameService::whenStored(F&& f) {
    if (committing_) return f(*committing_, true);
    Locked locked(mutex_);
    f(locked, false);
}

namespace {

// Why an operation's writes were not stored: a daily result another server took first, or the
// storage failed.
Failure notStored(const std::vector<WriteRecord>& records) {
    // The records come back from the storage, which marks an entry as `taken`. An operation that
    // failed because an earlier one of the same owner failed is told of a storage failure, unless
    // an entry of its own is marked.
    for (const WriteRecord& record : records)
        if (const auto* e = std::get_if<EntryRecord>(&record); e && e->taken)
            return makeError(protocol::ErrorCode::kBadRequest, "today's daily result is in already");
    return makeError(protocol::ErrorCode::kInternal, "storage failure");
}

}  // namespace

bool GameService::submitWrites(const Locked& locked, const std::string& owner, Writes& writes,
                               std::function<void(Status)> done) {
    if (writes.records.empty() && !writes.dependsOnPending) return false;
    PendingWrites::Ticket ticket = pending_.add(locked, owner, writes);
    RankIndex::Member member = kNewAccount;
    if (writes.account)
        member = *writes.account;
    else if (const Account* account = ticket.names.empty() ? accounts_.byUserId(owner) : nullptr)
        member = account->member;
    if (config_.cluster && !writes.records.empty())
        writes.records.push_back(OutboxRecord{owner, "state", outbox::stateBody(writes.records), systemClockUs()});
    // The storage thread applies the records once they are durable.
    auto answer = [this, owner, member, run = ticket.run, op = ticket.op, values = std::move(writes.entryValues), done](
                      bool durable, std::vector<WriteRecord>& records) mutable {
        bool joined = false;
        whenStored([&](const Locked& held, bool) {
            switch (pending_.finished(held, owner, run, op, durable, records, member == kNewAccount)) {
                case PendingWrites::Outcome::Durable:
                    committed_.joinOwn(held, member, records, values);
                    joined = true;
                    break;
                case PendingWrites::Outcome::Failed:
                    storage_.dropQueued(owner);
                    break;
                case PendingWrites::Outcome::OutOfTurn:
                    break;
            }
        });
        if (joined)
            done(Status{});
        else
            done(notStored(records));
    };
    if (storage_.submit(owner, std::move(writes.records), std::move(answer))) return true;
    // Closed: nothing can be made durable any more.
    pending_.withdraw(locked, owner, ticket);
    done(makeError(protocol::ErrorCode::kInternal, "storage failure"));
    return true;
}

void GameService::beginCommitted() { committing_.emplace(mutex_); }

void GameService::endCommitted() {
    // The pushes and answers of the challenge steps stored in this commit, in one turn.
    std::vector<Settled> settled = std::exchange(settled_, {});
    DeliveryOrder::Turn turn;
    if (!settled.empty()) turn = order_.take();
    committing_.reset();
    if (!settled.empty()) handOn(settled, turn);
}

// [SECTION] Life cycle

GameService::GameService(Storage& storage, ServiceConfig config)
    : storage_(storage),
      config_(std::move(config)),
      hasher_(config_.passwordCost),
      limiter_(config_.loginLimits),
      challenges_(config_.challengeLimits),
      passwords_(config_.hashLimits) {}

// Password jobs hold `this`, so the queue is stopped before the members they use go away. After an
// explicit stop() this is a second call.
GameService::~GameService() { stop(); }

void GameService::refuseQueued() { passwords_.refuseQueued(); }

void GameService::stop() { passwords_.stop(); }

void GameService::setPushSink(PushSink* sink) {
    Locked locked(mutex_);
    sink_ = sink;
}

base::Status GameService::load() {
    base::Result<LoadedState> loaded = storage_.load();
    if (!loaded) return base::Error{loaded.error()};
    LoadedState& state = loaded.value();
    Locked locked(mutex_);
    committed_.restore(locked, state, now(), config_.challengeLimits.closedKeepMs);
    return {};
}

void GameService::deliver(Deliveries& pushes, DeliveryOrder::Turn& turn) {
    PushSink* sink;
    {
        Locked locked(mutex_);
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
        std::vector<WriteRecord> out{OutboxRecord{p.toUserId, "push", outbox::pushBody(p.message, p.atMs), p.madeAtUs}};
        storage_.submit("push:" + p.toUserId, std::move(out), [](bool durable, std::vector<WriteRecord>&) {
            if (!durable) logLine("error", {{"what", "push for another node not stored"}});
        });
    }
    turn.finish();
}

// [SECTION] Custom events

void GameService::logEvent(const std::string& userId, const protocol::LogEvent& request,
                           Reply<protocol::LogEventReply> done) {
    Writes writes;
    std::optional<Result<protocol::LogEventReply>> immediate;
    {
        Locked locked(mutex_);
        Result<protocol::Values> handled = makeError(protocol::ErrorCode::kNotFound, "no such player");
        if (const Account* committed = accounts_.byUserId(userId))
            handled = handleEvent(locked, pending_.workingCopy(locked, *committed, writes), request, writes);
        Result<protocol::LogEventReply> result = handled.ok()
                                                     ? Result<protocol::LogEventReply>({std::move(handled).value()})
                                                     : Result<protocol::LogEventReply>(handled.error());
        commitSteps(locked, challenges_.takeAbandoned());
        if (writes.duel) {
            // A duel's result writes nothing else: it is answered when its step is stored.
            commitStep(locked, std::move(*writes.duel), [done, result](Status stored) mutable {
                done(stored ? std::move(result) : Result<protocol::LogEventReply>(stored.error()));
            });
            return;
        }
        if (!submitAll(locked, userId, writes, result, done)) immediate = std::move(result);
    }
    if (immediate) done(std::move(*immediate));
}

// [SECTION] Leaderboards

protocol::Entry GameService::view(const RankedEntry& e) const {
    // Entries on a board carry the member, not the name, so id and display name are read from the
    // account at this moment. Needs the lock.
    const Account& a = accounts_.byMember(e.member);
    return protocol::Entry{static_cast<std::int64_t>(e.rank), a.record.userId, a.record.displayName,
                           toProtocol(*e.values)};
}

Result<protocol::LeaderboardDataReply> GameService::leaderboardData(const protocol::LeaderboardData& request) {
    const auto& [shortCode, entryCount] = request;
    if (entryCount < 1 || entryCount > 100)
        return makeError(protocol::ErrorCode::kBadRequest, "entryCount must be 1 to 100");
    if (!Leaderboards::known(shortCode)) return makeError(protocol::ErrorCode::kNotFound, "no such leaderboard");
    Locked locked(mutex_);
    protocol::LeaderboardDataReply reply;
    for (const RankedEntry& e : boards_.top(shortCode, static_cast<std::size_t>(entryCount)))
        reply.data.push_back(view(e));
    return reply;
}

Result<protocol::LeaderboardEntriesReply> GameService::leaderboardEntries(const std::string& userId,
                                                                          const protocol::LeaderboardEntries& request) {
    Locked locked(mutex_);
    return readEntries(locked, userId, request);
}

Result<protocol::LeaderboardEntriesReply> GameService::readEntries(const Locked&, const std::string& userId,
                                                                   const protocol::LeaderboardEntries& request) {
    const auto& [shortCodes, playerId] = request;
    if (shortCodes.size() > 32) return makeError(protocol::ErrorCode::kBadRequest, "at most 32 short codes");
    for (const std::string& code : shortCodes)
        if (!Leaderboards::known(code))
            return makeError(protocol::ErrorCode::kNotFound, "no such leaderboard \"" + code + "\"");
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
        Locked locked(mutex_);
        Pending* pending = own ? pending_.of(locked, userId) : nullptr;
        if (pending && pending->submitted != pending->finished) {
            // Nothing to write: the answer waits behind the player's own writes, then reads.
            Writes writes;
            writes.pending = pending;
            writes.dependsOnPending = true;
            if (submitWrites(locked, userId, writes, [this, userId, request, done](Status stored) {
                    if (!stored) return done(stored.error());
                    std::optional<Result<protocol::LeaderboardEntriesReply>> read;
                    whenStored([&](const Locked& held, bool) { read.emplace(readEntries(held, userId, request)); });
                    done(std::move(*read));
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
        Locked locked(mutex_);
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
            commitSteps(locked, challenges_.sweep(now(), 1024, [this](const Challenge& c) { return judgeLate(c); }));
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
                commitStep(locked, std::move(step), [done, id = c.id](Status stored) {
                    if (stored)
                        done(protocol::CreateChallengeReply{id});
                    else
                        done(stored.error());
                });
                commitSteps(locked, challenges_.takeAbandoned());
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
        Locked locked(mutex_);
        auto step =
            accept ? challenges_.accept(userId, challengeId, now()) : challenges_.decline(userId, challengeId, now());
        commitSteps(locked, challenges_.takeAbandoned());
        if (step.ok())
            commitStep(locked, std::move(step).value(), std::move(done));
        else
            refused = step.error();
    }
    if (refused) done(std::move(*refused));
}

void GameService::acceptChallenge(const std::string& userId, const protocol::AcceptChallenge& request,
                                  Reply<protocol::AcceptChallengeReply> done) {
    // Turns the bare Status into the typed reply. The id is copied because `request` may be gone
    // by the time the step is stored.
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
    // `before` is the challenge as it stood ahead of this step: still Issued means the step
    // answered an invitation. Other states, or no earlier state, are reported as an ended duel.
    if (step.before && step.before->state == ChallengeState::Issued)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge is no longer open");
    return makeError(protocol::ErrorCode::kChallengeEnded, "challenge has already ended");
}

}  // namespace

void GameService::commitStep(const Locked&, ChallengeStep step, std::function<void(Status)> answered) {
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
        records.push_back(OutboxRecord{step.record.challengerId, "state", outbox::stateBody(records), madeUs});
        std::erase_if(step.pushes, [&](const Delivery& p) {
            if (sink_ && sink_->connected(p.toUserId)) return false;
            records.push_back(OutboxRecord{p.toUserId, "push", outbox::pushBody(p.message, p.atMs), madeUs});
            return true;
        });
    }
    auto shared = std::make_shared<ChallengeStep>(std::move(step));
    auto stored = [this, shared, answered](bool durable, std::vector<WriteRecord>& written) {
        whenStored([&](Locked& locked, bool inCommit) {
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
            locked.unlock();
            handOn(mine, turn);
        });
    };
    if (storage_.submit(std::move(owner), std::move(records), std::move(stored))) return;
    challenges_.undo(*shared);
    if (answered) answered(stopping());
}

void GameService::commitSteps(const Locked& locked, ChallengeSteps steps) {
    for (ChallengeStep& step : steps) commitStep(locked, std::move(step), {});
}

// Sends the pushes of the settled steps in one delivery and gives the answers afterwards. Call
// without the lock, which deliver() takes.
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
    // 0 stands for no usable result: an unknown player, no entry, or a "p" that is not an integer.
    auto best = [&](const std::string& userId) -> std::int64_t {
        Account* a = accounts_.byUserId(userId);
        auto e = a ? boards_.entry("chalP", a->member) : std::nullopt;
        const Value* p = e ? findValue(*e->values, "p") : nullptr;
        return p && std::holds_alternative<std::int64_t>(*p) ? std::get<std::int64_t>(*p) : 0;
    };
    const std::int64_t a = best(c.challengerId), b = best(c.invitedId);
    // Also covers two players without a result, 0 against 0, which is a draw.
    if (a == b) return {};
    // 0 must not win as the smaller number. Distances 3 and 0 give the challenger with 3, 5 and 2
    // give the invited player with 2, and 0 and 4 give the invited player with 4.
    if (a != 0 && (b == 0 || a < b)) return {c.challengerId, a};
    return {c.invitedId, b};
}

void GameService::tick() {
    Locked locked(mutex_);
    commitSteps(locked, challenges_.sweep(now(), 1024, [this](const Challenge& c) { return judgeLate(c); }));
    commitSteps(locked, challenges_.takeAbandoned());
    pending_.sweep(locked);
}

void GameService::userBack(const std::string& userId) {
    Locked locked(mutex_);
    challenges_.userBack(userId);
}

void GameService::userLeft(const std::string& userId) {
    Locked locked(mutex_);
    Account* account = accounts_.byUserId(userId);
    if (!account) return;
    commitSteps(locked, challenges_.userLeft(userId, now()));
    Writes writes;
    writes.pending = pending_.of(locked, userId);
    writes.account = account->member;
    auto e = pending_.entryFor(locked, "onlinePlayers", *account, writes);
    if (!e) return;
    const Value* online = findValue(*e->values, "online");
    const Value* dp = findValue(*e->values, "dp");
    if (online && *online == Value{std::int64_t{0}}) return;
    Values v{{"online", std::int64_t{0}}, {"dp", dp ? *dp : Value{std::int64_t{0}}}};
    pending_.putEntry(locked, "onlinePlayers", *account, std::move(v), writes);
    submitWrites(locked, userId, writes, [](Status stored) {
        if (!stored) logLine("error", {{"what", "presence write failed"}});
    });
}

// [SECTION] Nodes sharing the database

void GameService::applyRemote(std::vector<OutboxRow>& rows) {
    // Read before the lock is taken: requests wait for it, not for the parsing.
    std::size_t unreadable = 0;
    std::vector<outbox::Change> changes = outbox::read(rows, unreadable);
    Deliveries pushes;
    DeliveryOrder::Turn turn;
    PushSink* sink;
    {
        Locked locked(mutex_);
        for (outbox::Change& change : changes) {
            // The duel takes the same step here. Every push in the outbox is of a step the other
            // node stored, which no other server took too: it is passed on.
            if (change.push) {
                Delivery push{change.row->userId, std::move(*change.push), change.row->madeUs, true, change.atMs};
                challenges_.mirror(push, push.atMs, now());
                pushes.push_back(std::move(push));
            } else {
                committed_.joinRemote(locked, *change.row, change.records);
            }
        }
        sink = sink_;
        if (!pushes.empty()) turn = order_.take();
    }
    if (unreadable) logLine("error", {{"what", "outbox rows not understood"}, {"count", unreadable}});
    turn.wait();
    if (sink)
        for (const Delivery& p : pushes) sink->push(p);
    turn.finish();
}

}  // namespace server
