#pragma once
// The sessions that sign a connection in again (by the hash of their token), and each player's,
// oldest first.

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/core/Locked.hpp"
#include "server/storage/Storage.hpp"

namespace server {

class Sessions {
public:
    // The stored ones still open at `nowMs`.
    void restore(const Locked&, std::vector<SessionRecord>& stored, std::int64_t nowMs);
    // A session opened, or ended (`expiresMs` 0): a resume with it fails from now on.
    void apply(const Locked&, const SessionRecord& session);
    const SessionRecord* find(const Locked&, const std::string& tokenHash) const;
    // The player's token hashes, oldest first.
    std::deque<std::string> of(const Locked&, const std::string& userId) const;

private:
    std::unordered_map<std::string, SessionRecord> byHash_;
    std::unordered_map<std::string, std::deque<std::string>> byUser_;
};

}  // namespace server
