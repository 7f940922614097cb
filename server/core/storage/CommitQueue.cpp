#include "server/core/storage/CommitQueue.hpp"

#include <utility>

namespace server {

CommitQueue::CommitQueue(Commit commit) : commit_(std::move(commit)), writer_([this] { run(); }) {}

CommitQueue::~CommitQueue() { close(); }

void CommitQueue::submit(std::vector<WriteRecord> records, WriteDone done) {
    {
        std::unique_lock lock(mutex_);
        if (!stopping_) {
            queue_.push_back(Operation{std::move(records), std::move(done)});
            bool idle = writerWaiting_;
            writerWaiting_ = false;
            lock.unlock();
            if (idle) wake_.notify_one();
            return;
        }
    }
    if (done) done(false);  // storage already closed: nothing can be made durable
}

bool CommitQueue::close() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
    return true;
}

void CommitQueue::setCallbackScope(std::function<void()> enter, std::function<void()> leave) {
    std::lock_guard lock(mutex_);
    enterCallbacks_ = std::move(enter);
    leaveCallbacks_ = std::move(leave);
}

StorageStats CommitQueue::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

// Group commit: everything queued while the previous commit was being made durable goes into
// the next transaction. The I/O threads keep queueing while this thread waits for the sync.
void CommitQueue::run() {
    std::vector<Operation> batch;
    std::vector<char> ok;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            writerWaiting_ = true;
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            writerWaiting_ = false;
            if (queue_.empty() && stopping_) return;
            batch.swap(queue_);
        }
        ok.assign(batch.size(), 1);
        std::size_t records = 0;
        for (const Operation& op : batch) records += op.records.size();
        const bool committed = commit_(batch, ok);
        {
            std::lock_guard lock(mutex_);
            stats_.commits += committed ? 1 : 0;
            stats_.writes += committed ? records : 0;
        }
        if (enterCallbacks_) enterCallbacks_();
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (batch[i].done) batch[i].done(committed && ok[i]);
        if (leaveCallbacks_) leaveCallbacks_();
        batch.clear();
    }
}

}  // namespace server
