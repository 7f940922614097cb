#pragma once
// The write path both storage engines share: operations queue here from any thread and one
// writer thread hands them to the engine in groups, one transaction per group.
//
// - A write is acknowledged (its callback runs) only once the transaction that holds it is
//   durable; a failed operation is answered false.
// - Group commit: everything submitted while a commit is being made durable goes into the next
//   one, so one sync acknowledges many writes.
// - Groups reach the database in the order they were submitted, and within a group the
//   operations keep their order.
// - The callbacks of one commit run together on the writer thread, between the owner's `enter`
//   and `leave`, so that the owner can pass what they produce on in one piece.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/core/Storage.hpp"

namespace server {

class CommitQueue {
public:
    // The writes of one operation and who waits for them.
    struct Operation {
        std::vector<WriteRecord> records;
        WriteDone done;
    };
    // Writes the records of every operation of `batch` in one transaction and makes it durable.
    // Clears `ok[i]` for an operation whose writes failed (the others may still commit); answers
    // whether the transaction committed. Runs on the writer thread only.
    using Commit = std::function<bool(const std::vector<Operation>& batch, std::vector<char>& ok)>;

    // Starts the writer thread; `commit` must stay callable until close() returns.
    explicit CommitQueue(Commit commit);
    ~CommitQueue();
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // Queues one operation; after close() it is answered false at once.
    void submit(std::vector<WriteRecord> records, WriteDone done);
    // Commits what is queued, answers every callback and stops the writer thread. Answers true
    // for the call that stopped it, false when it was stopped already.
    bool close();
    // Set before the first submit.
    void setCallbackScope(std::function<void()> enter, std::function<void()> leave);
    StorageStats stats() const;

private:
    void run();

    Commit commit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Operation> queue_;
    bool writerWaiting_ = false;  // only then does a submit need to wake it
    bool stopping_ = false;
    StorageStats stats_;
    std::function<void()> enterCallbacks_, leaveCallbacks_;
    std::thread writer_;  // last: starts once everything it uses is built
};

}  // namespace server
