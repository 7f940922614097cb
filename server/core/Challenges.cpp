#include "server/core/Challenges.hpp"

#include <algorithm>

#include "server/core/Accounts.hpp"

namespace server {

Result<const Challenge*> Challenges::create(std::string challengerId, std::string invitedId, std::int64_t endTimeMs,
                                            std::int64_t now) {
    std::vector<std::string>& open = openBy_[challengerId];
    if (open.size() >= limits_.openPerChallenger)
        return makeError(protocol::ErrorCode::kRateLimited, "at most " + std::to_string(limits_.openPerChallenger) +
                                                                " unanswered challenges at once; wait for an answer");
    const auto toSame = std::count_if(open.begin(), open.end(), [&](const std::string& id) {
        auto it = byId_.find(id);
        return it != byId_.end() && it->second.invitedId == invitedId;
    });
    if (static_cast<std::size_t>(toSame) >= limits_.openPerInvited)
        return makeError(protocol::ErrorCode::kRateLimited,
                         "at most " + std::to_string(limits_.openPerInvited) +
                             " unanswered challenges to the same player; wait for an answer");
    Challenge c;
    do c.id = "ch_" + randomHex(12);
    while (byId_.contains(c.id));
    c.challengerId = std::move(challengerId);
    c.invitedId = std::move(invitedId);
    c.endTimeMs = std::min(endTimeMs, now + limits_.answerWithinMs);
    open.push_back(c.id);
    expiries_.emplace(c.endTimeMs, c.id);
    auto [it, inserted] = byId_.emplace(c.id, std::move(c));
    return &it->second;
}

const Challenge* Challenges::find(std::string_view id) const {
    auto it = byId_.find(std::string(id));
    return it == byId_.end() ? nullptr : &it->second;
}

Result<Challenge*> Challenges::participantOf(std::string_view userId, std::string_view id) {
    auto it = byId_.find(std::string(id));
    if (it == byId_.end()) return makeError(protocol::ErrorCode::kNotFound, "no such challenge");
    Challenge& c = it->second;
    if (c.challengerId != userId && c.invitedId != userId)
        return makeError(protocol::ErrorCode::kNotParticipant, "not a participant of this challenge");
    return &c;
}

void Challenges::close(Challenge& c, ChallengeState state, std::int64_t now) {
    if (c.state == ChallengeState::Issued) {
        expiries_.erase({c.endTimeMs, c.id});
        auto open = openBy_.find(c.challengerId);
        if (open != openBy_.end()) {
            std::erase(open->second, c.id);
            if (open->second.empty()) openBy_.erase(open);
        }
    } else if (c.state == ChallengeState::Running) {
        leaveRunning(c);
    }
    c.state = state;
    c.closedAtMs = now;
    if (state == ChallengeState::Running) {
        c.startedAtMs = now;
        // One node decides a duel nobody reports on: the one it was accepted on.
        if (!c.startedElsewhere) runningDue_.emplace(now + limits_.roundWithinMs, c.id);
        for (const std::string* player : {&c.challengerId, &c.invitedId}) {
            std::deque<std::string>& theirs = runningOf_[*player];
            theirs.push_back(c.id);
            // One player in many duels at once has left the older ones: they are forgotten.
            while (theirs.size() > limits_.runningPerPlayer) forget(std::string(theirs.front()));
        }
        return;
    }
    ended_.emplace_back(now, c.id);
    while (ended_.size() > limits_.maxEnded) {
        forget(ended_.front().second);
        ended_.pop_front();
    }
}

void Challenges::leaveRunning(const Challenge& c) {
    runningDue_.erase({c.startedAtMs + limits_.roundWithinMs, c.id});
    if (!c.goneUserId.empty()) runningDue_.erase({c.goneAtMs + limits_.goneGraceMs, c.id});
    for (const std::string* player : {&c.challengerId, &c.invitedId}) {
        auto theirs = runningOf_.find(*player);
        if (theirs == runningOf_.end()) continue;
        std::erase(theirs->second, c.id);
        if (theirs->second.empty()) runningOf_.erase(theirs);
    }
}

void Challenges::forget(const std::string& id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    if (it->second.state == ChallengeState::Running) leaveRunning(it->second);
    byId_.erase(it);
}

Deliveries Challenges::end(Challenge& c, const std::string& winnerId, std::int64_t kacY, std::int64_t kacS,
                           std::int64_t now) {
    close(c, ChallengeState::Ended, now);
    if (winnerId.empty())
        return Deliveries{{c.challengerId, protocol::ChallengeDrawn{c.id}},
                          {c.invitedId, protocol::ChallengeDrawn{c.id}}};
    const std::string& loser = winnerId == c.challengerId ? c.invitedId : c.challengerId;
    return Deliveries{{winnerId, protocol::ChallengeWon{c.id}},
                      {loser, protocol::ChallengeLost{c.id, {{"kacY", kacY}, {"kacS", kacS}}}}};
}

Result<Deliveries> Challenges::accept(std::string_view userId, std::string_view id, std::int64_t now) {
    auto found = participantOf(userId, id);
    if (!found.ok()) return found.error();
    Challenge& c = *found.value();
    if (c.invitedId != userId)
        return makeError(protocol::ErrorCode::kNotParticipant, "only the invited player can accept");
    if (c.state != ChallengeState::Issued)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge is no longer open");
    if (now > c.endTimeMs) {
        close(c, ChallengeState::Withdrawn, now);
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge has expired");
    }
    close(c, ChallengeState::Running, now);  // closedAtMs now holds the start
    return Deliveries{{c.challengerId, protocol::ChallengeStarted{c.id}},
                      {c.invitedId, protocol::ChallengeStarted{c.id}}};
}

Result<Deliveries> Challenges::decline(std::string_view userId, std::string_view id, std::int64_t now) {
    auto found = participantOf(userId, id);
    if (!found.ok()) return found.error();
    Challenge& c = *found.value();
    if (c.invitedId != userId)
        return makeError(protocol::ErrorCode::kNotParticipant, "only the invited player can decline");
    if (c.state != ChallengeState::Issued)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge is no longer open");
    close(c, ChallengeState::Declined, now);
    return Deliveries{{c.challengerId, protocol::ChallengeDeclined{c.id}}};
}

Result<Deliveries> Challenges::finish(std::string_view userId, std::string_view id, Outcome outcome, std::int64_t kacY,
                                      std::int64_t kacS, std::int64_t now) {
    auto found = participantOf(userId, id);
    if (!found.ok()) return found.error();
    Challenge& c = *found.value();
    if (c.state == ChallengeState::Issued)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge has not started");
    if (c.state != ChallengeState::Running)
        return makeError(protocol::ErrorCode::kChallengeEnded, "challenge has already ended");
    return end(c, outcome == Outcome::Draw ? std::string() : std::string(userId), kacY, kacS, now);
}

Deliveries Challenges::userLeft(std::string_view userId, std::int64_t now) {
    Deliveries pushes;
    if (auto running = runningOf_.find(std::string(userId)); running != runningOf_.end())
        for (const std::string& id : running->second) {
            auto it = byId_.find(id);
            if (it == byId_.end() || !it->second.goneUserId.empty()) continue;  // the other one went first
            it->second.goneUserId = std::string(userId);
            it->second.goneAtMs = now;
            runningDue_.emplace(now + limits_.goneGraceMs, id);
        }
    auto open = openBy_.find(std::string(userId));
    if (open == openBy_.end()) return pushes;
    const std::vector<std::string> ids = open->second;  // close() edits the list
    for (const std::string& id : ids) {
        auto it = byId_.find(id);
        if (it == byId_.end()) continue;
        close(it->second, ChallengeState::Withdrawn, now);
        pushes.push_back({it->second.invitedId, protocol::ChallengeWithdrawn{id}});
    }
    return pushes;
}

void Challenges::userBack(std::string_view userId) {
    auto running = runningOf_.find(std::string(userId));
    if (running == runningOf_.end()) return;
    for (const std::string& id : running->second) {
        auto it = byId_.find(id);
        if (it == byId_.end() || it->second.goneUserId != userId) continue;
        runningDue_.erase({it->second.goneAtMs + limits_.goneGraceMs, id});
        it->second.goneUserId.clear();
        it->second.goneAtMs = 0;
    }
}

Deliveries Challenges::sweep(std::int64_t now, std::size_t budget, const DecideLate& decideLate) {
    Deliveries pushes;
    for (std::size_t n = 0; n < budget && !runningDue_.empty() && runningDue_.begin()->first < now; ++n) {
        auto [due, id] = *runningDue_.begin();
        runningDue_.erase(runningDue_.begin());
        auto it = byId_.find(id);
        if (it == byId_.end() || it->second.state != ChallengeState::Running) continue;
        Challenge& c = it->second;
        Deliveries ended;
        if (!c.goneUserId.empty() && due == c.goneAtMs + limits_.goneGraceMs) {
            // The player who stayed wins: the one who left cannot finish the round.
            ended = end(c, c.goneUserId == c.challengerId ? c.invitedId : c.challengerId, 0, 0, now);
        } else if (due == c.startedAtMs + limits_.roundWithinMs) {
            const Verdict v = decideLate ? decideLate(c) : Verdict{};
            ended = end(c, v.winnerId, v.kacY, 0, now);
        }
        pushes.insert(pushes.end(), ended.begin(), ended.end());
    }
    for (std::size_t n = 0; n < budget && !expiries_.empty() && expiries_.begin()->first < now; ++n) {
        auto it = byId_.find(expiries_.begin()->second);
        if (it == byId_.end()) {
            expiries_.erase(expiries_.begin());
            continue;
        }
        close(it->second, ChallengeState::Withdrawn, now);
        pushes.push_back({it->second.invitedId, protocol::ChallengeWithdrawn{it->second.id}});
    }
    for (std::size_t n = 0; n < budget && !ended_.empty() && now - ended_.front().first > limits_.closedKeepMs; ++n) {
        forget(ended_.front().second);
        ended_.pop_front();
    }
    return pushes;
}

// [SECTION] A duel between players on two nodes

bool Challenges::mirror(const Delivery& push, std::int64_t now) {
    const std::string& to = push.toUserId;
    return std::visit(
        [&](const auto& m) -> bool {
            using M = std::decay_t<decltype(m)>;
            auto it = byId_.find(m.challengeId);
            if constexpr (std::is_same_v<M, protocol::ChallengeIssued>) {
                if (it != byId_.end()) return false;
                Challenge c;
                c.id = m.challengeId;
                c.challengerId = m.challengerId;
                c.invitedId = to;
                c.endTimeMs = now + limits_.answerWithinMs;  // the challenger's node withdraws it at its own end
                openBy_[c.challengerId].push_back(c.id);
                expiries_.emplace(c.endTimeMs, c.id);
                byId_.emplace(c.id, std::move(c));
                return true;
            } else {
                if (it == byId_.end()) return true;  // not known here: passed on as it came
                Challenge& c = it->second;
                const std::string& other = c.challengerId == to ? c.invitedId : c.challengerId;
                if constexpr (std::is_same_v<M, protocol::ChallengeStarted>) {
                    if (c.state != ChallengeState::Issued) return false;
                    c.startedElsewhere = true;
                    close(c, ChallengeState::Running, now);
                } else if constexpr (std::is_same_v<M, protocol::ChallengeDeclined>) {
                    if (c.state != ChallengeState::Issued) return false;
                    close(c, ChallengeState::Declined, now);
                } else if constexpr (std::is_same_v<M, protocol::ChallengeWithdrawn>) {
                    if (c.state != ChallengeState::Issued) return false;
                    close(c, ChallengeState::Withdrawn, now);
                } else {  // won, lost or drawn
                    (void)other;
                    if (c.state != ChallengeState::Running) return false;
                    close(c, ChallengeState::Ended, now);
                }
                return true;
            }
        },
        push.message);
}

}  // namespace server
