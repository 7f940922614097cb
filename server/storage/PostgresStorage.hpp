#pragma once
// The service's storage in a PostgreSQL database (libpq), for a server that outgrows its own
// disk or shares one database with other nodes. The same write path as `SqliteStorage`
// (CommitQueue: one writer thread, group commit), a write acknowledged only once its
// transaction is committed with `synchronous_commit` on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.hpp"
#include "server/storage/Storage.hpp"

namespace server {

class CommitQueue;
class OutboxFollower;

class PostgresStorage final : public EngineStorage {
public:
    // Connects to `address` (a libpq connection URI, postgresql://...), brings the schema up to
    // date and drops sessions that expired before `nowMs`. Errors name the address without its
    // password.
    static base::Result<std::unique_ptr<PostgresStorage>> open(const std::string& address, std::int64_t nowMs);
    ~PostgresStorage() override;

    base::Result<LoadedState> load() override;
    bool submit(std::string owner, std::vector<WriteRecord> records, WriteDone done) override;
    void dropQueued(const std::string& owner) override;
    void close() override;
    StorageStats stats() const override;
    const Histogram& batchSizes() const override;
    void setCallbackScope(std::function<void()> enter, std::function<void()> leave) override;
    bool shared() const override { return true; }
    bool follow(std::function<void(std::vector<OutboxRow>& rows)> rows, std::int64_t keepUs) override;

    struct Impl;

private:
    explicit PostgresStorage(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<CommitQueue> queue_;  // after impl_: its writer thread stops first
    std::unique_ptr<OutboxFollower> follower_;
};

}  // namespace server
