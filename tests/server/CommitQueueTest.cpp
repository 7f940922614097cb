// The write path both storage engines share, against an engine that records its batches and
// holds the first one until the test lets it go, as a commit holds the writes that arrive while
// it syncs.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/core/storage/CommitQueue.hpp"

namespace {

using server::CommitQueue;

class HeldEngine {
public:
    CommitQueue::Commit commit() {
        return [this](const std::vector<CommitQueue::Operation>& batch, std::vector<char>& ok) {
            std::unique_lock lock(mutex_);
            std::vector<std::string> names;
            for (std::size_t i = 0; i < batch.size(); ++i) {
                for (const server::WriteRecord& r : batch[i].records) {
                    const std::string& name = std::get<server::WalletRecord>(r).userId;
                    names.push_back(name);
                    if (refused.count(name)) ok[i] = 0;
                }
            }
            batches_.push_back(names);
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
            return batches_.size() != failingBatch;
        };
    }
    // Waits until the engine holds its first batch.
    void waitHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !batches_.empty(); });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::vector<std::string>> batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }

    std::set<std::string> refused;  // operations whose writes the database refuses
    std::size_t failingBatch = 0;   // the batch (1, 2, ...) whose commit fails; 0: none

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<std::string>> batches_;
    bool released_ = false;
};

// What the callbacks and the scope around them saw, in order, on the writer thread.
class Answers {
public:
    server::WriteDone doneFor(const std::string& name) {
        return [this, name](bool durable) { add(name + (durable ? " durable" : " failed")); };
    }
    void add(const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

std::vector<server::WriteRecord> wallet(const std::string& name) { return {server::WalletRecord{name, 0, 0}}; }

TEST(CommitQueue, WritesQueuedDuringACommitShareTheNextInSubmissionOrder) {
    HeldEngine engine;
    Answers answers;
    CommitQueue queue(engine.commit());
    queue.setCallbackScope([&] { answers.add("enter"); }, [&] { answers.add("leave"); });
    queue.submit(wallet("first"), answers.doneFor("first"));
    engine.waitHeld();
    for (const char* name : {"b", "c", "d"}) queue.submit(wallet(name), answers.doneFor(name));
    engine.release();
    queue.close();

    EXPECT_EQ(engine.batches(), (std::vector<std::vector<std::string>>{{"first"}, {"b", "c", "d"}}));
    // Each commit's callbacks in one piece, after it is durable.
    EXPECT_EQ(answers.lines(), (std::vector<std::string>{"enter", "first durable", "leave", "enter", "b durable",
                                                         "c durable", "d durable", "leave"}));
    EXPECT_EQ(queue.stats().commits, 2u);
    EXPECT_EQ(queue.stats().writes, 4u);
}

TEST(CommitQueue, AnswersFollowTheCommit) {
    struct Case {
        const char* name;
        std::set<std::string> refused;
        std::size_t failingBatch;
        std::vector<std::string> answers;
        std::uint64_t commits, writes;
    };
    const Case cases[] = {
        {"all written", {}, 0, {"first durable", "a durable", "b durable", "c durable"}, 2, 4},
        {"one refused write fails its operation only",
         {"b"},
         0,
         {"first durable", "a durable", "b failed", "c durable"},
         2,
         4},
        {"a failed commit fails everything in it", {}, 2, {"first durable", "a failed", "b failed", "c failed"}, 1, 1},
    };
    for (const Case& c : cases) {
        HeldEngine engine;
        engine.refused = c.refused;
        engine.failingBatch = c.failingBatch;
        Answers answers;
        CommitQueue queue(engine.commit());
        queue.submit(wallet("first"), answers.doneFor("first"));
        engine.waitHeld();
        for (const char* name : {"a", "b", "c"}) queue.submit(wallet(name), answers.doneFor(name));
        engine.release();
        queue.close();
        EXPECT_EQ(answers.lines(), c.answers) << c.name;
        EXPECT_EQ(queue.stats().commits, c.commits) << c.name;
        EXPECT_EQ(queue.stats().writes, c.writes) << c.name;
    }
}

TEST(CommitQueue, CloseCommitsWhatIsQueuedThenRefusesAtOnce) {
    HeldEngine engine;
    Answers answers;
    CommitQueue queue(engine.commit());
    queue.submit(wallet("first"), answers.doneFor("first"));
    engine.waitHeld();
    queue.submit(wallet("queued"), answers.doneFor("queued"));
    bool closedIt = false;
    std::thread closer([&] { closedIt = queue.close(); });
    // While the engine holds the first commit nothing is answered from the writer thread, so the
    // first answer is a write refused on this thread: the close has begun.
    while (answers.lines().empty()) {
        queue.submit(wallet("probe"), answers.doneFor("probe"));
        std::this_thread::yield();
    }
    engine.release();
    closer.join();
    EXPECT_TRUE(closedIt);
    EXPECT_FALSE(queue.close()) << "a second close has nothing to stop";

    // Everything queued before the close began went into the next commit, and was answered.
    const auto lines = answers.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "probe failed");
    EXPECT_EQ(lines[1], "first durable");
    EXPECT_EQ(lines[2], "queued durable");
    for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i], "probe durable");
    const auto batches = engine.batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].size(), lines.size() - 2);

    queue.submit(wallet("after"), answers.doneFor("after"));
    EXPECT_EQ(answers.lines().back(), "after failed") << "answered at once on the caller's thread";
}

}  // namespace
