/*
 * Takes duels between two players from issued through running to settled, and keeps lists by
 * player and by due time beside the main map byId_. A state change made by a player or by sweep()
 * goes through close(), which yields a step: the record to store, a copy from before and the
 * messages to push. If storing fails, the caller hands the step back to undo() or lost(), which
 * act only while the version still matches. mirror(), adopt() and restore() bring in duels from
 * other nodes and from storage. Code that changes a state or a due time calls unindex() before and
 * index() after, since the list keys are computed from those fields.
 */
#include "server/core/Challenges.hpp"

#include <algorithm>

#include "server/core/Accounts.hpp"

namespace server {

namespace {

// These names go into stored records through recordOf() and are read back by stateNamed(), so
// changing one makes adopt() and restore() skip the rows already written with it.
constexpr std::pair<ChallengeState, const char*> kStateNames[] = {{ChallengeState::Issued, "issued"},
                                                                  {ChallengeState::Running, "running"},
                                                                  {ChallengeState::Declined, "declined"},
                                                                  {ChallengeState::Withdrawn, "withdrawn"},
                                                                  {ChallengeState::Ended, "ended"}};

// Where a state stands in a challenge's life: issued, then running, then settled.
int stage(ChallengeState s) { return s == ChallengeState::Issued ? 0 : s == ChallengeState::Running ? 1 : 2; }

}  // namespace

const char* stateName(ChallengeState state) {
    for (const auto& [s, name] : kStateNames)
        if (s == state) return name;
    return "";
}

std::optional<ChallengeState> stateNamed(std::string_view name) {
    for (const auto& [s, n] : kStateNames)
        if (name == n) return s;
    return std::nullopt;
}

Result<const Challenge*> Challenges::create(std::string challengerId, std::string invitedId, std::int64_t endTimeMs,
                                            std::int64_t now) {
    std::vector<std::string>& open = openBy_[challengerId];
    if (open.size() >= limits_.openPerChallenger)
        return makeError(protocol::ErrorCode::kRateLimited, "at most " + std::to_string(limits_.openPerChallenger) +
                                                                " unanswered challenges at once; wait for an answer");
    // Counts the challenger's open challenges to this same player; the limit on all open ones was
    // checked above.
    const auto toSame = std::count_if(open.begin(), open.end(), [&](const std::string& id) {
        auto it = byId_.find(id);
        return it != byId_.end() && it->second.invitedId == invitedId;
    });
    if (static_cast<std::size_t>(toSame) >= limits_.openPerInvited)
        return makeError(protocol::ErrorCode::kRateLimited,
                         "at most " + std::to_string(limits_.openPerInvited) +
                             " unanswered challenges to the same player; wait for an answer");
    Challenge c;
    // Twelve random bytes give 24 hex digits after the prefix; an id already in use is drawn
    // again.
    do c.id = "ch_" + randomHex(12);
    while (byId_.contains(c.id));
    c.challengerId = std::move(challengerId);
    c.invitedId = std::move(invitedId);
    // The caller may ask for an earlier end but not a later one: at 1000 with answerWithinMs of
    // 60000, a wish for 90000 becomes 61000 and one for 5000 stays.
    c.endTimeMs = std::min(endTimeMs, now + limits_.answerWithinMs);
    c.version = 1;
    auto [it, inserted] = byId_.emplace(c.id, std::move(c));
    index(it->second);
    // The pointer survives later insertions, as unordered_map keeps its elements in place, but not
    // forget() for this id.
    return &it->second;
}

// The missing copy from before marks a new challenge: undo() and lost() then forget it instead of
// putting an older state back.
ChallengeStep Challenges::created(const Challenge& c) const {
    return ChallengeStep{recordOf(c, std::nullopt), std::nullopt, c.version, {}};
}

// `from` is the state the step left, written as an empty name for a challenge that is new. The
// version is not part of the record; it counts changes in this process alone.
ChallengeRecord Challenges::recordOf(const Challenge& c, std::optional<ChallengeState> from) {
    return ChallengeRecord{
        c.id,          c.challengerId, c.invitedId, from ? stateName(*from) : "", stateName(c.state), c.endTimeMs,
        c.startedAtMs, c.closedAtMs,   c.winnerId};
}

const Challenge* Challenges::find(std::string_view id) const {
    auto it = byId_.find(std::string(id));
    return it == byId_.end() ? nullptr : &it->second;
}

// The common first check of accept(), decline() and finish(). The pointer leads into byId_, so
// changes made through it are changes to the kept challenge.
Result<Challenge*> Challenges::participantOf(std::string_view userId, std::string_view id) {
    auto it = byId_.find(std::string(id));
    if (it == byId_.end()) return makeError(protocol::ErrorCode::kNotFound, "no such challenge");
    Challenge& c = it->second;
    if (c.challengerId != userId && c.invitedId != userId)
        return makeError(protocol::ErrorCode::kNotParticipant, "not a participant of this challenge");
    return &c;
}

// [SECTION] The lists a challenge is in

std::int64_t Challenges::deadlineOf(const Challenge& c) const {
    // One node decides a duel nobody reports on: the one it was accepted on. The others only
    // after a grace, should that node be gone (the stored row lets one of them do it, once).
    return c.startedAtMs + limits_.roundWithinMs + (c.startedElsewhere ? limits_.goneGraceMs : 0);
}

// Enters the challenge in the lists that belong to its state. State, times, startedElsewhere and
// goneUserId must be final by now, because unindex() later rebuilds the same keys from them.
void Challenges::index(Challenge& c) {
    switch (c.state) {
        case ChallengeState::Issued:
            openBy_[c.challengerId].push_back(c.id);
            expiries_.emplace(c.endTimeMs, c.id);
            return;
        case ChallengeState::Running:
            runningDue_.emplace(deadlineOf(c), c.id);
            // A duel one player has left has two due times, the deadline and the end of the grace;
            // sweep() tells them apart by the time.
            if (!c.goneUserId.empty()) runningDue_.emplace(c.goneAtMs + limits_.goneGraceMs, c.id);
            for (const std::string* player : {&c.challengerId, &c.invitedId}) {
                std::deque<std::string>& theirs = runningOf_[*player];
                theirs.push_back(c.id);
                // One player in many duels at once has left the older ones: they are forgotten,
                // and closed in storage without a word to anyone.
                while (theirs.size() > limits_.runningPerPlayer) {
                    auto old = byId_.find(theirs.front());
                    if (old == byId_.end()) {
                        theirs.pop_front();
                        continue;
                    }
                    // A copy, because forget() erases both the map entry and the id string in
                    // `theirs`. That erasure also shortens the list and so ends the loop: with
                    // runningPerPlayer at 3, a fourth duel drops the oldest one.
                    Challenge left = old->second;
                    left.state = ChallengeState::Withdrawn;
                    // For a running duel closedAtMs holds its start, so the older duel is closed
                    // at the moment the newer one began.
                    left.closedAtMs = c.closedAtMs;
                    abandoned_.push_back(ChallengeStep{recordOf(left, ChallengeState::Running), old->second, 0, {}});
                    forget(left.id);
                }
            }
            return;
        default:
            ended_.emplace_back(c.closedAtMs, c.id);
            // Drops the oldest settled challenges beyond maxEnded. The loop stops at the one just
            // added, since callers go on using their reference to it.
            while (ended_.size() > limits_.maxEnded && ended_.front().second != c.id) {
                forget(ended_.front().second);
                ended_.pop_front();
            }
            return;
    }
}

// Must run while the challenge still has the values it was indexed with. After a change of state
// or times the keys would not match, and the old entries would stay behind.
void Challenges::unindex(const Challenge& c) {
    if (c.state == ChallengeState::Issued) {
        expiries_.erase({c.endTimeMs, c.id});
        auto open = openBy_.find(c.challengerId);
        if (open != openBy_.end()) {
            std::erase(open->second, c.id);
            // Empty lists are removed so that the map does not keep an entry for players with
            // nothing open.
            if (open->second.empty()) openBy_.erase(open);
        }
    } else if (c.state == ChallengeState::Running) {
        runningDue_.erase({deadlineOf(c), c.id});
        if (!c.goneUserId.empty()) runningDue_.erase({c.goneAtMs + limits_.goneGraceMs, c.id});
        for (const std::string* player : {&c.challengerId, &c.invitedId}) {
            auto theirs = runningOf_.find(*player);
            if (theirs == runningOf_.end()) continue;
            std::erase(theirs->second, c.id);
            if (theirs->second.empty()) runningOf_.erase(theirs);
        }
    }
    // A settled one stays in ended_ until its keep is over.
}

void Challenges::forget(const std::string& id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    unindex(it->second);
    byId_.erase(it);
}

// [SECTION] Steps

ChallengeStep Challenges::close(Challenge& c, ChallengeState state, std::int64_t now) {
    ChallengeStep step;
    // The copy is taken before anything changes, as undo() puts it back whole.
    step.before = c;
    unindex(c);
    c.state = state;
    c.closedAtMs = now;
    // Starting a duel comes through here as well, so a running one has startedAtMs and closedAtMs
    // equal.
    if (state == ChallengeState::Running) c.startedAtMs = now;
    c.doubtful = false;
    // The step and the challenge share this number. Any later change raises the challenge's, after
    // which undo() and lost() ignore the step.
    step.version = ++c.version;
    step.record = recordOf(c, step.before->state);
    index(c);
    return step;
}

ChallengeStep Challenges::end(Challenge& c, const std::string& winnerId, std::int64_t kacY, std::int64_t kacS,
                              std::int64_t now) {
    const std::string challenger = c.challengerId, invited = c.invitedId, id = c.id;
    // Set ahead of close() so that the record carries the winner. The copy from before then has it
    // too and is cleared below, or an undone step would leave a running duel with a winner.
    c.winnerId = winnerId;
    ChallengeStep step = close(c, ChallengeState::Ended, now);
    step.before->winnerId.clear();
    if (winnerId.empty()) {
        step.pushes = Deliveries{{challenger, protocol::ChallengeDrawn{id}}, {invited, protocol::ChallengeDrawn{id}}};
    } else {
        // With challenger A, invited B and winner A, A is sent ChallengeWon and B ChallengeLost
        // with the two values. An empty winnerId means a draw, in which the values are not sent.
        const std::string& loser = winnerId == challenger ? invited : challenger;
        step.pushes = Deliveries{{winnerId, protocol::ChallengeWon{id}},
                                 {loser, protocol::ChallengeLost{id, {{"kacY", kacY}, {"kacS", kacS}}}}};
    }
    return step;
}

// Starts the duel if the invited player answers in time. An answer at exactly endTimeMs still
// counts, which matches sweep(), where an end must lie before `now` to be due.
Result<ChallengeStep> Challenges::accept(std::string_view userId, std::string_view id, std::int64_t now) {
    auto found = participantOf(userId, id);
    if (!found.ok()) return found.error();
    Challenge& c = *found.value();
    if (c.invitedId != userId)
        return makeError(protocol::ErrorCode::kNotParticipant, "only the invited player can accept");
    if (c.state != ChallengeState::Issued)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge is no longer open");
    if (now > c.endTimeMs) {
        // The caller gets an error and not a step here, so the withdrawal travels through
        // abandoned_ to be stored.
        abandoned_.push_back(close(c, ChallengeState::Withdrawn, now));  // stored, told to nobody
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge has expired");
    }
    // Set before close(), because index() computes the deadline from it: a duel accepted here is
    // decided here, without the extra grace.
    c.startedElsewhere = false;
    ChallengeStep step = close(c, ChallengeState::Running, now);  // closedAtMs now holds the start
    step.pushes =
        Deliveries{{c.challengerId, protocol::ChallengeStarted{c.id}}, {c.invitedId, protocol::ChallengeStarted{c.id}}};
    // Both messages carry the recorded start, so the two players are given the same time.
    for (Delivery& d : step.pushes) d.atMs = c.startedAtMs;
    return step;
}

// Unlike accept() it does not look at endTimeMs, since the challenge ends without a duel either
// way.
Result<ChallengeStep> Challenges::decline(std::string_view userId, std::string_view id, std::int64_t now) {
    auto found = participantOf(userId, id);
    if (!found.ok()) return found.error();
    Challenge& c = *found.value();
    if (c.invitedId != userId)
        return makeError(protocol::ErrorCode::kNotParticipant, "only the invited player can decline");
    if (c.state != ChallengeState::Issued)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge is no longer open");
    ChallengeStep step = close(c, ChallengeState::Declined, now);
    step.pushes = Deliveries{{c.challengerId, protocol::ChallengeDeclined{c.id}}};
    return step;
}

// The first report settles the duel, with the reporter as winner unless the outcome is a draw. A
// second report, from either player, finds it no longer running and gets an error.
Result<ChallengeStep> Challenges::finish(std::string_view userId, std::string_view id, Outcome outcome,
                                         std::int64_t kacY, std::int64_t kacS, std::int64_t now) {
    auto found = participantOf(userId, id);
    if (!found.ok()) return found.error();
    Challenge& c = *found.value();
    if (c.state == ChallengeState::Issued)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge has not started");
    if (c.state != ChallengeState::Running)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge has already ended");
    return end(c, outcome == Outcome::Draw ? std::string() : std::string(userId), kacY, kacS, now);
}

// Running duels are not ended here, just marked, and the player has goneGraceMs to come back.
// Challenges the player issued that are still unanswered are withdrawn at once, with a message to
// the invited player.
ChallengeSteps Challenges::userLeft(std::string_view userId, std::int64_t now) {
    ChallengeSteps steps;
    if (auto running = runningOf_.find(std::string(userId)); running != runningOf_.end())
        for (const std::string& id : running->second) {
            auto it = byId_.find(id);
            if (it == byId_.end() || !it->second.goneUserId.empty()) continue;  // the other one went first
            it->second.goneUserId = std::string(userId);
            it->second.goneAtMs = now;
            // The same sum of goneAtMs and goneGraceMs is rebuilt in unindex(), userBack() and
            // sweep(), so the four must stay alike.
            runningDue_.emplace(now + limits_.goneGraceMs, id);
        }
    auto open = openBy_.find(std::string(userId));
    if (open == openBy_.end()) return steps;
    // Closing an issued challenge removes its id from the list, and the list itself once it is
    // empty, so the loop needs its own copy.
    const std::vector<std::string> ids = open->second;  // close() edits the list
    for (const std::string& id : ids) {
        auto it = byId_.find(id);
        if (it == byId_.end()) continue;
        ChallengeStep step = close(it->second, ChallengeState::Withdrawn, now);
        step.pushes.push_back({it->second.invitedId, protocol::ChallengeWithdrawn{id}});
        steps.push_back(std::move(step));
    }
    return steps;
}

void Challenges::userBack(std::string_view userId) {
    auto running = runningOf_.find(std::string(userId));
    if (running == runningOf_.end()) return;
    for (const std::string& id : running->second) {
        auto it = byId_.find(id);
        // A mark left by the other player stays, and that player's grace runs on.
        if (it == byId_.end() || it->second.goneUserId != userId) continue;
        // Erased before goneAtMs is reset, as the key is built from it.
        runningDue_.erase({it->second.goneAtMs + limits_.goneGraceMs, id});
        it->second.goneUserId.clear();
        it->second.goneAtMs = 0;
    }
}

// Does the work that falls due by time: duels to decide, invitations to withdraw, settled
// challenges to drop. The budget applies to each of the three loops separately and counts skipped
// entries too; what is left over waits for the next call.
ChallengeSteps Challenges::sweep(std::int64_t now, std::size_t budget, const DecideLate& decideLate) {
    ChallengeSteps steps;
    for (std::size_t n = 0; n < budget && !runningDue_.empty() && runningDue_.begin()->first < now; ++n) {
        // Time and id are copied out, since the next line destroys the entry.
        auto [due, id] = *runningDue_.begin();
        runningDue_.erase(runningDue_.begin());
        auto it = byId_.find(id);
        if (it == byId_.end() || it->second.state != ChallengeState::Running) continue;
        Challenge& c = it->second;
        // The due time tells why the entry came up. With goneAtMs 1000 and a grace of 30000, an
        // entry at 31000 means the player did not return in time; otherwise it is compared with
        // the deadline. end() takes the duel's other entry out through unindex(), so it is not
        // decided twice.
        if (!c.goneUserId.empty() && due == c.goneAtMs + limits_.goneGraceMs) {
            // The player who stayed wins: the one who left cannot finish the round.
            steps.push_back(end(c, c.goneUserId == c.challengerId ? c.invitedId : c.challengerId, 0, 0, now));
        } else if (due == deadlineOf(c)) {
            // A verdict with an empty winnerId ends the duel as a draw.
            const Verdict v = decideLate ? decideLate(c) : Verdict{};
            steps.push_back(end(c, v.winnerId, v.kacY, 0, now));
        }
    }
    for (std::size_t n = 0; n < budget && !expiries_.empty() && expiries_.begin()->first < now; ++n) {
        auto it = byId_.find(expiries_.begin()->second);
        if (it == byId_.end()) {
            expiries_.erase(expiries_.begin());
            continue;
        }
        // close() takes the entry out of expiries_, which is what moves the loop on.
        ChallengeStep step = close(it->second, ChallengeState::Withdrawn, now);
        step.pushes.push_back({it->second.invitedId, protocol::ChallengeWithdrawn{it->second.id}});
        steps.push_back(std::move(step));
    }
    // Entries lie in the order they were settled, so looking at the front is enough. With
    // closedKeepMs of 60000, one closed at 100000 goes from 160001 on.
    for (std::size_t n = 0; n < budget && !ended_.empty() && now - ended_.front().first > limits_.closedKeepMs; ++n) {
        auto it = byId_.find(ended_.front().second);
        // Only a settled one: an entry left behind by a step undone names one that lives on.
        if (it != byId_.end() && stage(it->second.state) == 2) forget(ended_.front().second);
        ended_.pop_front();
    }
    return steps;
}

// Puts back the state from before a step, or forgets a challenge the step had created. The version
// check keeps it from overwriting anything that happened to the challenge in the meantime.
void Challenges::undo(const ChallengeStep& step) {
    auto it = byId_.find(step.record.id);
    if (it == byId_.end() || it->second.version != step.version) return;  // moved on since
    if (!step.before) {
        forget(step.record.id);
        return;
    }
    Challenge& c = it->second;
    unindex(c);
    c = *step.before;
    // Counts on instead of returning to the old number: a step from 1 to 2 that is undone leaves
    // 3, so no step made earlier can match again.
    c.version = step.version + 1;
    index(c);
}

// For a step that another node's step beat in storage. The local state is mostly kept but marked
// doubtful, which lets mirror() or adopt() replace it even with a state of the same stage.
void Challenges::lost(const ChallengeStep& step) {
    auto it = byId_.find(step.record.id);
    if (it == byId_.end() || it->second.version != step.version) return;
    Challenge& c = it->second;
    if (!step.before) {
        forget(step.record.id);
        return;
    }
    c.doubtful = true;
    // An answer lost to a withdrawal (or a decline) elsewhere: the invitation is over.
    if (c.state == ChallengeState::Running && step.before->state == ChallengeState::Issued) {
        // The duel must not stay among the running ones, or sweep() would later name a winner for
        // it. It remains doubtful, so a decline from the other node can still replace the
        // withdrawal.
        unindex(c);
        c.state = ChallengeState::Withdrawn;
        index(c);
    }
}

// [SECTION] A duel between players on two nodes, and one stored before a restart

void Challenges::mirror(const Delivery& push, std::int64_t atMs, std::int64_t now) {
    // The receiver matters for the result: ChallengeWon names its receiver as winner,
    // ChallengeLost the other player.
    const std::string& to = push.toUserId;
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            auto it = byId_.find(m.challengeId);
            if constexpr (std::is_same_v<M, protocol::ChallengeIssued>) {
                // A repeated invitation changes nothing, whatever state the copy here has reached.
                if (it != byId_.end()) return;
                Challenge c;
                c.id = m.challengeId;
                c.challengerId = m.challengerId;
                c.invitedId = to;
                // The challenger's node withdraws it at its end; without the end, a while from now.
                c.endTimeMs = atMs > 0 ? atMs : now + limits_.answerWithinMs;
                c.version = 1;
                auto [added, inserted] = byId_.emplace(c.id, std::move(c));
                index(added->second);
            } else {
                if (it == byId_.end()) return;  // not known here: passed on as it came
                Challenge& c = it->second;
                // Ended is the default and covers won, lost and drawn; for a draw the winner stays
                // empty.
                ChallengeState state = ChallengeState::Ended;
                std::string winner;
                if constexpr (std::is_same_v<M, protocol::ChallengeStarted>)
                    state = ChallengeState::Running;
                else if constexpr (std::is_same_v<M, protocol::ChallengeDeclined>)
                    state = ChallengeState::Declined;
                else if constexpr (std::is_same_v<M, protocol::ChallengeWithdrawn>)
                    state = ChallengeState::Withdrawn;
                else if constexpr (std::is_same_v<M, protocol::ChallengeWon>)
                    winner = to;
                else if constexpr (std::is_same_v<M, protocol::ChallengeLost>)
                    winner = c.challengerId == to ? c.invitedId : c.challengerId;
                // The other node stored its step: this copy follows, unless it is further on
                // already by a step of its own that was not lost.
                if (c.state == state || (stage(state) <= stage(c.state) && !c.doubtful)) return;
                // Reached when the message is further on than this copy, or the copy is doubtful.
                // A running copy takes a withdrawal, while a settled one that is not doubtful
                // ignores a late start.
                unindex(c);
                c.state = state;
                c.doubtful = false;
                // Raising the version also makes undo() and lost() ignore a step of this node that
                // is still on its way to storage.
                ++c.version;
                if (state == ChallengeState::Running) {
                    // Set before index(), since it adds goneGraceMs to the deadline this node
                    // uses.
                    c.startedElsewhere = true;
                    c.startedAtMs = atMs > 0 ? atMs : now;
                    c.closedAtMs = c.startedAtMs;
                } else {
                    c.closedAtMs = now;
                    c.winnerId = winner;
                }
                index(c);
            }
        },
        push.message);
}

// Brings this node's copy in line with a stored row. A row with an unknown state name is skipped,
// and an unknown challenge is created through restore().
void Challenges::adopt(const ChallengeRecord& r) {
    const std::optional<ChallengeState> state = stateNamed(r.state);
    if (!state) return;
    auto it = byId_.find(r.id);
    if (it == byId_.end()) {
        restore(r);
        it = byId_.find(r.id);
        if (it != byId_.end() && *state == ChallengeState::Running) {
            // Decided at its deadline by the node it runs on; here only should that one be gone.
            unindex(it->second);
            it->second.startedElsewhere = true;
            index(it->second);
        }
        return;
    }
    Challenge& c = it->second;
    // As for a push: unless this copy is further on by a step of its own that was not lost.
    if (stage(*state) < stage(c.state) || (stage(*state) == stage(c.state) && !c.doubtful)) return;
    // Unlike mirror(), a doubtful copy is overwritten even when the state is the same, because the
    // row may name another winner or other times.
    unindex(c);
    c.state = *state;
    c.doubtful = false;
    ++c.version;
    c.endTimeMs = r.endMs;
    c.startedAtMs = r.startedMs;
    c.closedAtMs = r.closedMs;
    c.winnerId = r.winnerId;
    if (*state == ChallengeState::Running) c.startedElsewhere = true;
    index(c);
}

// Adds a challenge from its stored row and leaves one already known untouched. Times are filled in
// before index() as its keys need them, and the usual limits apply: a restored running duel can
// push a player's older ones into abandoned_.
void Challenges::restore(const ChallengeRecord& r) {
    const std::optional<ChallengeState> state = stateNamed(r.state);
    if (!state || byId_.contains(r.id)) return;
    Challenge c;
    c.id = r.id;
    c.challengerId = r.challengerId;
    c.invitedId = r.invitedId;
    c.state = *state;
    c.endTimeMs = r.endMs;
    c.startedAtMs = r.startedMs;
    c.closedAtMs = r.closedMs;
    c.winnerId = r.winnerId;
    c.version = 1;
    auto [it, inserted] = byId_.emplace(c.id, std::move(c));
    index(it->second);
}

}  // namespace server
