#include "server/storage/CommitQueue.hpp"

#include <algorithm>
#include <utility>

namespace server {

CommitQueue::CommitQueue(Commit commit)
    : commit_(std::move(commit)), answerer_([this] { runAnswers(); }), writer_([this] { run(); }) {}

CommitQueue::~CommitQueue() { close(); }

bool CommitQueue::submit(std::string owner, std::vector<WriteRecord> records, WriteDone done) {
    std::unique_lock lock(mutex_);
    if (stopping_) return false;  // storage already closed: nothing can be made durable
    queue_.push_back(Operation{std::move(owner), std::move(records), std::move(done)});
    bool idle = writerWaiting_;
    writerWaiting_ = false;
    lock.unlock();
    if (idle) wake_.notify_one();
    return true;
}

void CommitQueue::dropQueued(const std::string& owner) {
    std::lock_guard lock(mutex_);
    auto theirs =
        std::stable_partition(queue_.begin(), queue_.end(), [&](const Operation& op) { return op.owner != owner; });
    std::move(theirs, queue_.end(), std::back_inserter(dropped_));
    queue_.erase(theirs, queue_.end());
}

bool CommitQueue::close() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
    {
        std::lock_guard lock(answerMutex_);
        answerStop_ = true;
    }
    answerChanged_.notify_all();
    if (answerer_.joinable()) answerer_.join();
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

bool CommitQueue::commitBatch(const std::vector<Operation>& batch, std::vector<char>& ok) {
    for (;;) {
        // Operations without records (left) need no transaction: they only keep their turn.
        const bool writes = std::any_of(batch.begin(), batch.end(), [&](const Operation& op) {
            return ok[static_cast<std::size_t>(&op - batch.data())] && !op.records.empty();
        });
        if (!writes) return true;
        const Attempt attempt = commit_(batch, ok);
        if (attempt.committed) return true;
        if (attempt.refused >= batch.size() || !ok[attempt.refused]) {
            std::fill(ok.begin(), ok.end(), 0);
            return false;
        }
        // The owner's later operations were worked out on top of the refused one: they go with
        // it. Everybody else's are committed again without them.
        const std::string& owner = batch[attempt.refused].owner;
        for (std::size_t i = attempt.refused; i < batch.size(); ++i)
            if (batch[i].owner == owner) ok[i] = 0;
    }
}

// Group commit: everything queued while the previous commit was being made durable goes into
// the next transaction. The I/O threads keep queueing while this thread waits for the sync, and
// the previous commit's callbacks run meanwhile on the answering thread.
void CommitQueue::run() {
    std::vector<Operation> batch;
    std::vector<char> ok;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            writerWaiting_ = true;
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            writerWaiting_ = false;
            if (queue_.empty() && stopping_) break;
            batch.swap(queue_);
        }
        ok.assign(batch.size(), 1);
        const bool committed = commitBatch(batch, ok);
        std::size_t records = 0;
        for (std::size_t i = 0; i < batch.size(); ++i) records += ok[i] ? batch[i].records.size() : 0;
        {
            std::lock_guard lock(mutex_);
            stats_.commits += committed && records > 0 ? 1 : 0;
            stats_.writes += records;
        }
        if (committed && records > 0) batches_.observe(static_cast<double>(std::count(ok.begin(), ok.end(), char{1})));
        waitAnswersDone();
        if (std::find(ok.begin(), ok.end(), 0) != ok.end()) {
            answer(batch, ok);  // before the next group is taken: the callbacks may drop some of it
            batch.clear();
            continue;
        }
        {
            std::lock_guard lock(answerMutex_);
            answering_.swap(batch);
            answeringOk_.swap(ok);
            answerBusy_ = true;
        }
        answerChanged_.notify_all();
        batch.clear();
    }
    waitAnswersDone();
}

void CommitQueue::waitAnswersDone() {
    std::unique_lock lock(answerMutex_);
    answerChanged_.wait(lock, [&] { return !answerBusy_; });
}

void CommitQueue::runAnswers() {
    std::unique_lock lock(answerMutex_);
    for (;;) {
        answerChanged_.wait(lock, [&] { return answerBusy_ || answerStop_; });
        if (!answerBusy_) return;
        lock.unlock();
        answer(answering_, answeringOk_);
        answering_.clear();
        lock.lock();
        answerBusy_ = false;
        answerChanged_.notify_all();
    }
}

void CommitQueue::answer(std::vector<Operation>& batch, const std::vector<char>& ok) {
    std::vector<Operation> dropped;
    if (enterCallbacks_) enterCallbacks_();
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (batch[i].done) batch[i].done(ok[i] != 0, batch[i].records);
        if (ok[i]) continue;
        // Operations the callback of a failed one dropped from the queue are answered right after it.
        {
            std::lock_guard lock(mutex_);
            dropped.swap(dropped_);
        }
        for (Operation& op : dropped)
            if (op.done) op.done(false, op.records);
        dropped.clear();
    }
    if (leaveCallbacks_) leaveCallbacks_();
}

}  // namespace server
