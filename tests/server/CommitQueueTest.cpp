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

#include "server/storage/CommitQueue.hpp"

namespace {

using server::CommitQueue;

class HeldEngine {
public:
    CommitQueue::Commit commit() {
        return [this](const std::vector<CommitQueue::Operation>& batch, const std::vector<char>& included) {
            std::unique_lock lock(mutex_);
            std::vector<std::string> names;
            CommitQueue::Attempt attempt;
            for (std::size_t i = 0; i < batch.size(); ++i) {
                if (!included[i]) continue;
                for (const server::WriteRecord& r : batch[i].records) {
                    const std::string& name = std::get<server::WalletRecord>(r).userId;
                    names.push_back(name);
                    if (refused.count(name) && attempt.refused == CommitQueue::kNone) attempt.refused = i;
                }
            }
            batches_.push_back(names);
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
            attempt.committed = attempt.refused == CommitQueue::kNone && batches_.size() != failingBatch;
            return attempt;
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
    // The operations of every transaction tried, in order.
    std::vector<std::vector<std::string>> batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }

    std::set<std::string> refused;  // operations whose writes the database refuses
    std::size_t failingBatch = 0;   // the transaction (1, 2, ...) that fails as a whole; 0: none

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
        return [this, name](bool durable, auto&) { add(name + (durable ? " durable" : " failed")); };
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
// The owner of an operation named "a2" is "a".
std::string ownerOf(const std::string& name) { return name.substr(0, 1); }

TEST(CommitQueue, WritesQueuedDuringACommitShareTheNextInSubmissionOrder) {
    HeldEngine engine;
    Answers answers;
    CommitQueue queue(engine.commit());
    queue.setCallbackScope([&] { answers.add("enter"); }, [&] { answers.add("leave"); });
    queue.submit("", wallet("first"), answers.doneFor("first"));
    engine.waitHeld();
    for (const char* name : {"b", "c", "d"}) queue.submit("", wallet(name), answers.doneFor(name));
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
    // "first" is held while a1, b1, a2 and c1 queue; a2 was worked out on top of a1 (same owner).
    struct Case {
        const char* name;
        std::set<std::string> refused;
        std::size_t failingBatch;
        std::vector<std::string> answers;
        std::vector<std::vector<std::string>> tried;
        std::uint64_t commits, writes;
    };
    const Case cases[] = {
        {"all written",
         {},
         0,
         {"first durable", "a1 durable", "b1 durable", "a2 durable", "c1 durable"},
         {{"first"}, {"a1", "b1", "a2", "c1"}},
         2,
         5},
        {"a refused write fails its operation and its owner's later ones, the others commit without them",
         {"a1"},
         0,
         {"first durable", "a1 failed", "b1 durable", "a2 failed", "c1 durable"},
         {{"first"}, {"a1", "b1", "a2", "c1"}, {"b1", "c1"}},
         2,
         3},
        {"a refused later write leaves its owner's earlier one",
         {"a2"},
         0,
         {"first durable", "a1 durable", "b1 durable", "a2 failed", "c1 durable"},
         {{"first"}, {"a1", "b1", "a2", "c1"}, {"a1", "b1", "c1"}},
         2,
         4},
        {"a failed commit fails everything in it",
         {},
         2,
         {"first durable", "a1 failed", "b1 failed", "a2 failed", "c1 failed"},
         {{"first"}, {"a1", "b1", "a2", "c1"}},
         1,
         1},
    };
    for (const Case& c : cases) {
        HeldEngine engine;
        engine.refused = c.refused;
        engine.failingBatch = c.failingBatch;
        Answers answers;
        CommitQueue queue(engine.commit());
        queue.submit("f", wallet("first"), answers.doneFor("first"));
        engine.waitHeld();
        for (const char* name : {"a1", "b1", "a2", "c1"})
            queue.submit(ownerOf(name), wallet(name), answers.doneFor(name));
        engine.release();
        queue.close();
        EXPECT_EQ(answers.lines(), c.answers) << c.name;
        EXPECT_EQ(engine.batches(), c.tried) << c.name;
        EXPECT_EQ(queue.stats().commits, c.commits) << c.name;
        EXPECT_EQ(queue.stats().writes, c.writes) << c.name;
    }
}

TEST(CommitQueue, AFailedOperationsCallbackDropsItsOwnersQueuedOperations) {
    HeldEngine engine;
    engine.refused = {"a1"};
    Answers answers;
    CommitQueue queue(engine.commit());
    queue.submit("a", wallet("a1"), [&](bool durable, auto&) {
        answers.add(durable ? "a1 durable" : "a1 failed");
        if (!durable) queue.dropQueued("a");  // what a2 and a3 were worked out on is gone
    });
    engine.waitHeld();
    for (const char* name : {"a2", "b1", "a3"}) queue.submit(ownerOf(name), wallet(name), answers.doneFor(name));
    engine.release();
    queue.close();
    EXPECT_EQ(answers.lines(), (std::vector<std::string>{"a1 failed", "a2 failed", "a3 failed", "b1 durable"}));
    EXPECT_EQ(engine.batches(), (std::vector<std::vector<std::string>>{{"a1"}, {"b1"}}));
}

TEST(CommitQueue, OperationsWithoutRecordsKeepTheirTurnWithoutATransaction) {
    HeldEngine engine;
    engine.refused = {"a1"};
    Answers answers;
    CommitQueue queue(engine.commit());
    queue.submit("f", wallet("first"), answers.doneFor("first"));
    engine.waitHeld();
    queue.submit("a", wallet("a1"), answers.doneFor("a1"));
    queue.submit("a", {}, answers.doneFor("a (nothing to write)"));
    queue.submit("b", {}, answers.doneFor("b (nothing to write)"));
    engine.release();
    queue.close();
    EXPECT_EQ(answers.lines(), (std::vector<std::string>{"first durable", "a1 failed", "a (nothing to write) failed",
                                                         "b (nothing to write) durable"}));
    EXPECT_EQ(engine.batches(), (std::vector<std::vector<std::string>>{{"first"}, {"a1"}}))
        << "once a1 is left out nothing is left to write";
    EXPECT_EQ(queue.stats().commits, 1u);
}

TEST(CommitQueue, CloseCommitsWhatIsQueuedThenRefusesAtOnce) {
    HeldEngine engine;
    Answers answers;
    CommitQueue queue(engine.commit());
    queue.submit("", wallet("first"), answers.doneFor("first"));
    engine.waitHeld();
    queue.submit("", wallet("queued"), answers.doneFor("queued"));
    bool closedIt = false;
    std::thread closer([&] { closedIt = queue.close(); });
    // Probes are queued until the close has begun: then a submit is refused on this thread.
    while (queue.submit("", wallet("probe"), answers.doneFor("probe"))) std::this_thread::yield();
    EXPECT_TRUE(answers.lines().empty()) << "the engine still holds the first commit";
    engine.release();
    closer.join();
    EXPECT_TRUE(closedIt);
    EXPECT_FALSE(queue.close()) << "a second close has nothing to stop";

    // Everything queued before the close began went into the next commit, and was answered; the
    // refused probe never was.
    const auto lines = answers.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "first durable");
    EXPECT_EQ(lines[1], "queued durable");
    for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i], "probe durable");
    const auto batches = engine.batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].size(), lines.size() - 1);
}

}  // namespace
