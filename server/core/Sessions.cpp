#include "server/core/Sessions.hpp"

#include <algorithm>

namespace server {

void Sessions::restore(const Locked&, std::vector<SessionRecord>& stored, std::int64_t nowMs) {
    std::sort(stored.begin(), stored.end(),
              [](const SessionRecord& a, const SessionRecord& b) { return a.expiresMs < b.expiresMs; });
    for (SessionRecord& s : stored) {
        if (s.expiresMs <= nowMs) continue;
        byUser_[s.userId].push_back(s.tokenHash);
        byHash_.emplace(s.tokenHash, std::move(s));
    }
}

void Sessions::apply(const Locked&, const SessionRecord& session) {
    std::deque<std::string>& mine = byUser_[session.userId];
    std::erase(mine, session.tokenHash);
    if (session.expiresMs > 0) {
        byHash_[session.tokenHash] = session;
        mine.push_back(session.tokenHash);
    } else {
        byHash_.erase(session.tokenHash);
    }
}

const SessionRecord* Sessions::find(const Locked&, const std::string& tokenHash) const {
    auto it = byHash_.find(tokenHash);
    return it == byHash_.end() ? nullptr : &it->second;
}

std::deque<std::string> Sessions::of(const Locked&, const std::string& userId) const {
    auto it = byUser_.find(userId);
    return it == byUser_.end() ? std::deque<std::string>{} : it->second;
}

}  // namespace server
