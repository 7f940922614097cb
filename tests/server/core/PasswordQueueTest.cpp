// The password work queue on its own: which job runs next, what runs at once, what a stop refuses.

#include "server/core/PasswordQueue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using server::PasswordQueue;

// Jobs that record when they ran and wait, while running, until the test lets them finish.
class Recorder {
public:
    PasswordQueue::Job job(std::uint64_t connection, std::string address, std::string account, std::string name) {
        PasswordQueue::Job j;
        j.connection = connection;
        j.address = std::move(address);
        j.account = std::move(account);
        j.run = [this, name] {
            std::unique_lock lock(mutex_);
            ran_.push_back(name);
            ++running_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_ > 0; });
            --released_;
            --running_;
        };
        j.refuse = [this, name] {
            std::lock_guard lock(mutex_);
            refused_.push_back(name);
        };
        return j;
    }
    // Lets one running job finish and waits until `n` jobs have started.
    void releaseOneAndWaitFor(std::size_t n) {
        std::unique_lock lock(mutex_);
        ++released_;
        changed_.notify_all();
        waitFor(lock, n);
    }
    void waitForStarted(std::size_t n) {
        std::unique_lock lock(mutex_);
        waitFor(lock, n);
    }
    void releaseAll() {
        std::lock_guard lock(mutex_);
        released_ = 1000;
        changed_.notify_all();
    }
    std::vector<std::string> ran() {
        std::lock_guard lock(mutex_);
        return ran_;
    }
    std::vector<std::string> refused() {
        std::lock_guard lock(mutex_);
        return refused_;
    }
    int running() {
        std::lock_guard lock(mutex_);
        return running_;
    }

private:
    void waitFor(std::unique_lock<std::mutex>& lock, std::size_t n) {
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(10), [&] { return ran_.size() >= n; }))
            << "only " << ran_.size() << " of " << n << " jobs started";
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> ran_, refused_;
    int released_ = 0;
    int running_ = 0;
};

// One thread: the order is the queue's alone. Address A floods from two connections, B and C
// send one job each: addresses take turns, and within A its connections do.
TEST(PasswordQueue, AddressesAndTheirConnectionsTakeTurns) {
    Recorder r;
    PasswordQueue q({100, 10, 10, 1});
    using A = PasswordQueue::Admitted;
    ASSERT_EQ(q.submit(r.job(1, "A", "", "a1-1")), A::Yes);
    r.waitForStarted(1);  // running; everything below waits behind it
    for (int i = 2; i <= 4; ++i) ASSERT_EQ(q.submit(r.job(1, "A", "", "a1-" + std::to_string(i))), A::Yes);
    ASSERT_EQ(q.submit(r.job(2, "A", "", "a2-1")), A::Yes);
    ASSERT_EQ(q.submit(r.job(3, "B", "", "b3-1")), A::Yes);
    ASSERT_EQ(q.submit(r.job(4, "C", "", "c4-1")), A::Yes);
    for (std::size_t n = 2; n <= 7; ++n) r.releaseOneAndWaitFor(n);
    r.releaseAll();
    q.stop();
    EXPECT_EQ(r.ran(), (std::vector<std::string>{"a1-1", "a1-2", "b3-1", "c4-1", "a2-1", "a1-3", "a1-4"}));
}

// Two threads, yet one connection's jobs, or one account's, never run at the same time.
TEST(PasswordQueue, OneAtATimePerConnectionAndPerAccount) {
    struct Case {
        const char* name;
        std::uint64_t secondConnection;
        std::string secondAccount;
        bool together;
    };
    const Case cases[] = {
        {"same connection", 1, "other", false},
        {"same account from another connection", 2, "ayse", false},
        {"another connection and account", 2, "other", true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Recorder r;
        PasswordQueue q({100, 10, 10, 2});
        q.submit(r.job(1, "A", "ayse", "first"));
        q.submit(r.job(tc.secondConnection, "A", tc.secondAccount, "second"));
        if (tc.together) {
            r.waitForStarted(2);
            EXPECT_EQ(r.running(), 2);
        } else {
            r.waitForStarted(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the other thread stays idle
            EXPECT_EQ(r.ran().size(), 1u);
            r.releaseOneAndWaitFor(2);
        }
        r.releaseAll();
        q.stop();
        EXPECT_EQ(r.ran().size(), 2u);
    }
}

TEST(PasswordQueue, LimitsRefuseAtOnceAndAStopRefusesWhatWaits) {
    Recorder r;
    using A = PasswordQueue::Admitted;
    PasswordQueue q({3, 2, 3, 1});
    EXPECT_EQ(q.submit(r.job(1, "A", "", "1")), A::Yes);
    r.waitForStarted(1);
    EXPECT_EQ(q.submit(r.job(1, "A", "", "2")), A::Yes);
    EXPECT_EQ(q.submit(r.job(1, "A", "", "3")), A::ConnectionBusy) << "two per connection, the running one included";
    EXPECT_EQ(q.submit(r.job(2, "A", "", "4")), A::Yes);
    EXPECT_EQ(q.submit(r.job(3, "A", "", "5")), A::AddressBusy) << "three per address";
    EXPECT_EQ(q.submit(r.job(4, "B", "", "6")), A::Yes);
    EXPECT_EQ(q.submit(r.job(5, "C", "", "7")), A::QueueFull) << "three waiting in all";
    q.refuseQueued();
    std::vector<std::string> refused = r.refused();
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(refused, (std::vector<std::string>{"2", "4", "6"})) << "answered at once, without waiting";
    EXPECT_EQ(q.submit(r.job(6, "D", "", "8")), A::Stopped);
    r.releaseAll();
    q.stop();
    EXPECT_EQ(r.ran(), std::vector<std::string>{"1"}) << "the running job finished, the waiting ones never ran";
}

// A slowed job waits for its time while later ones go ahead of it.
TEST(PasswordQueue, AJobWaitsForItsTime) {
    Recorder r;
    PasswordQueue q({100, 10, 10, 1});
    auto later = r.job(1, "A", "", "later");
    later.notBefore = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    q.submit(std::move(later));
    q.submit(r.job(2, "B", "", "now"));
    r.waitForStarted(1);
    EXPECT_EQ(r.ran(), std::vector<std::string>{"now"});
    r.releaseOneAndWaitFor(2);
    r.releaseAll();
    q.stop();
    EXPECT_EQ(r.ran(), (std::vector<std::string>{"now", "later"}));
}

}  // namespace
