/*
 * Holds the challenges in memory and moves them from issued to running to ended, or straight from
 * issued to declined, withdrawn or ended. byId_ owns the records, while issuedBy_ lists by
 * challenger the ids still open; create() fills both and close() keeps the second in step. The
 * player operations check participation, role and state in that order, then return the pushes for
 * the caller to deliver. Nothing here locks: GameService calls in with its mutex held.
 */
#include "server/Challenges.hpp"

#include "server/Accounts.hpp"

namespace server {

Challenge& Challenges::create(std::string challengerId, std::string invitedId, std::int64_t endTimeMs,
                              std::int64_t now) {
    // Clean-up has no timer of its own; it rides on the creation of new challenges.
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

// The pointer leads into byId_, so it holds only until the challenge is erased by a later sweep().
Result<Challenge*> Challenges::participantOf(std::string_view userId, std::string_view id) {
    auto it = byId_.find(std::string(id));
    if (it == byId_.end()) return makeError("not_found", "no such challenge");
    Challenge& c = it->second;
    if (c.challengerId != userId && c.invitedId != userId)
        return makeError("not_participant", "not a participant of this challenge");
    return &c;
}

void Challenges::close(Challenge& c, ChallengeState state, std::int64_t now) {
    // Only issued challenges are listed in issuedBy_, so going from Running to Ended skips the
    // search. The test must read the old state, before it is overwritten below.
    if (c.state == ChallengeState::Issued) {
        auto range = issuedBy_.equal_range(c.challengerId);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == c.id) {
                // One challenger can have several open challenges, hence the match on id. The
                // erase invalidates the iterator, so the loop has to stop here.
                issuedBy_.erase(it);
                break;
            }
    }
    c.state = state;
    c.closedAtMs = now;
}

Result<std::vector<Push>> Challenges::accept(std::string_view userId, std::string_view id, std::int64_t now) {
    auto found = participantOf(userId, id);
    if (!found.ok()) return found.error();
    Challenge& c = *found.value();
    if (c.invitedId != userId) return makeError("not_participant", "only the invited player can accept");
    if (c.state != ChallengeState::Issued) return makeError("challenge_ended", "challenge is no longer open");
    // The end time itself still counts as open: with endTimeMs 1000, accepting at 1000 works and
    // at 1001 closes the challenge as Ended.
    if (now > c.endTimeMs) {
        close(c, ChallengeState::Ended, now);
        return makeError("challenge_ended", "challenge has expired");
    }
    close(c, ChallengeState::Running, now);  // closedAtMs now holds the start
    return std::vector<Push>{Push{c.challengerId, "challengeStarted", c.id, {}, {}, {}, {}},
                             Push{c.invitedId, "challengeStarted", c.id, {}, {}, {}, {}}};
}

Result<std::vector<Push>> Challenges::decline(std::string_view userId, std::string_view id, std::int64_t now) {
    auto found = participantOf(userId, id);
    if (!found.ok()) return found.error();
    Challenge& c = *found.value();
    if (c.invitedId != userId) return makeError("not_participant", "only the invited player can decline");
    if (c.state != ChallengeState::Issued) return makeError("challenge_ended", "challenge is no longer open");
    close(c, ChallengeState::Declined, now);
    return std::vector<Push>{Push{c.challengerId, "challengeDeclined", c.id, {}, {}, {}, {}}};
}

Result<std::vector<Push>> Challenges::finish(std::string_view userId, std::string_view id, Outcome outcome,
                                             std::int64_t kacY, std::int64_t kacS, std::int64_t now) {
    auto found = participantOf(userId, id);
    if (!found.ok()) return found.error();
    Challenge& c = *found.value();
    if (c.state == ChallengeState::Issued) return makeError("challenge_ended", "challenge has not started");
    if (c.state != ChallengeState::Running) return makeError("challenge_ended", "challenge has already ended");
    // Closing before the pushes are built settles the duel on the first report; a second one from
    // either side meets the state check above.
    close(c, ChallengeState::Ended, now);
    const std::string& other = c.challengerId == userId ? c.invitedId : c.challengerId;
    if (outcome == Outcome::Draw)
        return std::vector<Push>{Push{std::string(userId), "challengeDrawn", c.id, {}, {}, {}, {}},
                                 Push{other, "challengeDrawn", c.id, {}, {}, {}, {}}};
    // Whoever reports is the winner: if the invited player reports, the challenger gets
    // challengeLost with kacY and kacS.
    return std::vector<Push>{Push{std::string(userId), "challengeWon", c.id, {}, {}, {}, {}},
                             Push{other, "challengeLost", c.id, {}, {}, kacY, kacS}};
}

std::vector<Push> Challenges::userLeft(std::string_view userId, std::int64_t now) {
    std::vector<Push> pushes;
    auto range = issuedBy_.equal_range(std::string(userId));
    std::vector<std::string> ids;
    // The ids are copied out first because close() erases from issuedBy_, which would invalidate
    // an iterator walking that range.
    for (auto it = range.first; it != range.second; ++it) ids.push_back(it->second);
    for (const std::string& id : ids) {
        auto it = byId_.find(id);
        if (it == byId_.end()) continue;
        close(it->second, ChallengeState::Withdrawn, now);
        pushes.push_back(Push{it->second.invitedId, "challengeWithdrawn", id, {}, {}, {}, {}});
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
        // Issued challenges stay whatever their age, as issuedBy_ still names them. For a running
        // duel closedAtMs is its start, so the keep time counts from there.
        it = settled && now - c.closedAtMs > closedKeepMs_ ? byId_.erase(it) : std::next(it);
    }
}

}  // namespace server
