#pragma once
// The service's storage in a local SQLite file: WAL mode, full synchronous commits, one writer
// thread with group commit (CommitQueue).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.hpp"
#include "server/storage/Storage.hpp"

namespace server {

class CommitQueue;

class SqliteStorage final : public EngineStorage {
public:
    // Opens (creating if needed) the database file and brings its schema up to date; sessions
    // that expired before `nowMs` are dropped.
    static base::Result<std::unique_ptr<SqliteStorage>> open(const std::string& path, std::int64_t nowMs);
    ~SqliteStorage() override;

    base::Result<LoadedState> load() override;
    bool submit(std::string owner, std::vector<WriteRecord> records, WriteDone done) override;
    void dropQueued(const std::string& owner) override;
    void close() override;
    StorageStats stats() const override;
    const Histogram& batchSizes() const override;
    void setCallbackScope(std::function<void()> enter, std::function<void()> leave) override;

    struct Impl;

private:
    explicit SqliteStorage(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<CommitQueue> queue_;  // after impl_: its writer thread stops first
};

}  // namespace server
