#pragma once
// The write path both storage engines share: operations queue here from any thread and one
// writer thread hands them to the engine in groups, one transaction per group.
//
// - A write is acknowledged (its callback runs) only once the transaction that holds it is
//   durable; a failed operation is answered false and none of its records is stored.
// - Group commit: everything submitted while a commit is being made durable goes into the next
//   one, so one sync acknowledges many writes.
// - Groups reach the database in the order they were submitted, and within a group the
//   operations keep their order.
// - An operation the database refuses is left out with its owner's later operations in the
//   group (they were worked out on top of it), and the rest of the group is committed again
//   without them; a transaction that fails as a whole fails every operation in it.
// - The callbacks of one commit run together, between the owner's `enter` and `leave`, so that
//   the owner can pass what they produce on in one piece: on a second thread while the writer
//   makes the next commit, one commit after another. A commit in which an operation failed is
//   answered on the writer thread once the callbacks before it have run, and before the next
//   group is taken, so that a callback can still drop queued operations (dropQueued).

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/log/Metrics.hpp"
#include "server/storage/Storage.hpp"

namespace server {

class CommitQueue {
public:
    // The writes of one operation, whose they are and who waits for them.
    struct Operation {
        std::string owner;
        std::vector<WriteRecord> records;
        WriteDone done;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // What one try at a transaction came to.
    struct Attempt {
        bool committed = false;
        // When not committed: the operation whose write the database refused for what it holds
        // (a constraint, a value out of range), so that the others may commit without it; kNone
        // when the transaction failed as a whole (a full disk, an I/O error, a lost connection).
        std::size_t refused = kNone;
    };
    // Writes, in one transaction, the records of the operations of `batch` whose `included` is
    // set, and makes it durable; on a failure nothing of it stays. Runs on the writer thread only.
    using Commit = std::function<Attempt(const std::vector<Operation>& batch, const std::vector<char>& included)>;

    // Starts the writer thread; `commit` must stay callable until close() returns.
    explicit CommitQueue(Commit commit);
    ~CommitQueue();
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // Queues one operation; after close() answers false and drops `done` uncalled.
    bool submit(std::string owner, std::vector<WriteRecord> records, WriteDone done);
    // From the callback of a failed operation: the owner's operations still queued are answered
    // false once it returns.
    void dropQueued(const std::string& owner);
    // Commits what is queued, answers every callback and stops the writer thread. Answers true
    // for the call that stopped it, false when it was stopped already.
    bool close();
    // Set before the first submit.
    void setCallbackScope(std::function<void()> enter, std::function<void()> leave);
    StorageStats stats() const;
    const Histogram& batchSizes() const { return batches_; }

private:
    void run();
    void runAnswers();
    // Runs the callbacks of one commit (and of the operations they drop).
    void answer(std::vector<Operation>& batch, const std::vector<char>& ok);
    void waitAnswersDone();
    // Commits the batch, leaving out refused operations and their owners' later ones; clears
    // `ok` for every operation not made durable. Answers whether a transaction committed.
    bool commitBatch(const std::vector<Operation>& batch, std::vector<char>& ok);

    Commit commit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Operation> queue_;
    std::vector<Operation> dropped_;  // taken out of queue_ by dropQueued, answered after the callback
    bool writerWaiting_ = false;      // only then does a submit need to wake it
    bool stopping_ = false;
    StorageStats stats_;
    Histogram batches_{batchBounds()};  // operations per committed transaction
    std::function<void()> enterCallbacks_, leaveCallbacks_;

    // The commit whose callbacks the answering thread runs.
    std::mutex answerMutex_;
    std::condition_variable answerChanged_;
    std::vector<Operation> answering_;
    std::vector<char> answeringOk_;
    bool answerBusy_ = false;
    bool answerStop_ = false;
    std::thread answerer_;

    std::thread writer_;  // last: starts once everything it uses is built
};

}  // namespace server
