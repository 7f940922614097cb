#include "server/core/Challenges.hpp"

#include "server/core/Accounts.hpp"

namespace server {

Challenge& Challenges::create(std::string challengerId, std::string invitedId, std::int64_t endTimeMs,
                              std::int64_t now) {
    sweep(now);
    Challenge c;
    c.id = "ch_" + randomHex(12);
    c.challengerId = std::move(challengerId);
    c.invitedId = std::move(invitedId);
    c.endTimeMs = endTimeMs;
    issuedBy_.emplace(c.challengerId, c.id);
    auto [it, inserted] = byId_.emplace(c.id, std::move(c));
    return it->second;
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
        auto range = issuedBy_.equal_range(c.challengerId);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == c.id) {
                issuedBy_.erase(it);
                break;
            }
    }
    c.state = state;
    c.closedAtMs = now;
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
        close(c, ChallengeState::Ended, now);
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
    close(c, ChallengeState::Ended, now);
    const std::string& other = c.challengerId == userId ? c.invitedId : c.challengerId;
    if (outcome == Outcome::Draw)
        return Deliveries{{std::string(userId), protocol::ChallengeDrawn{c.id}},
                          {other, protocol::ChallengeDrawn{c.id}}};
    return Deliveries{{std::string(userId), protocol::ChallengeWon{c.id}},
                      {other, protocol::ChallengeLost{c.id, {{"kacY", kacY}, {"kacS", kacS}}}}};
}

Deliveries Challenges::userLeft(std::string_view userId, std::int64_t now) {
    Deliveries pushes;
    auto range = issuedBy_.equal_range(std::string(userId));
    std::vector<std::string> ids;
    for (auto it = range.first; it != range.second; ++it) ids.push_back(it->second);
    for (const std::string& id : ids) {
        auto it = byId_.find(id);
        if (it == byId_.end()) continue;
        close(it->second, ChallengeState::Withdrawn, now);
        pushes.push_back({it->second.invitedId, protocol::ChallengeWithdrawn{id}});
    }
    return pushes;
}

void Challenges::sweep(std::int64_t now) {
    // Amortised clean-up of challenges closed long ago.
    if (now - lastSweep_ < 60 * 1000) return;
    lastSweep_ = now;
    for (auto it = byId_.begin(); it != byId_.end();) {
        const Challenge& c = it->second;
        // a running duel nobody reported on for that long is abandoned as well
        bool settled = c.state != ChallengeState::Issued;
        it = settled && now - c.closedAtMs > closedKeepMs_ ? byId_.erase(it) : std::next(it);
    }
}

}  // namespace server
