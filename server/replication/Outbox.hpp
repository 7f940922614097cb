#pragma once
// What travels between the nodes sharing a database, in the outbox rows: the records a player's
// operation or a challenge step committed ("state"), and pushes for players connected to
// another node ("push"). Both directions: this node writes them, and reads the other nodes'.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Messages.hpp"
#include "server/storage/Storage.hpp"

namespace server::outbox {

// The records of an operation as a state row's body (JSON).
std::string stateBody(const std::vector<WriteRecord>& records);
// The records of a state row's body; false when it is not one this server writes.
bool stateRecords(const std::string& body, std::vector<WriteRecord>& out);

// A push as it goes to the other nodes: its frame, with the challenge's time (`atMs`, 0: none)
// for their copy of the challenge.
std::string pushBody(const protocol::Push& push, std::int64_t atMs);

// One row of another node, read: a push for one of its players, or the records it committed.
struct Change {
    const OutboxRow* row = nullptr;
    std::optional<protocol::Push> push;
    std::int64_t atMs = 0;  // of a push: the challenge's time
    std::vector<WriteRecord> records;
};
// The rows this node understands, in their order; `unreadable` counts the others.
std::vector<Change> read(const std::vector<OutboxRow>& rows, std::size_t& unreadable);

}  // namespace server::outbox
