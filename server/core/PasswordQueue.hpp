#pragma once
// The password work (Argon2id, tens of milliseconds and tens of MiB each) on its own threads,
// behind a bounded queue that serves addresses in turn, and within an address its connections
// in turn, so that one sender of many sign-ups cannot starve everybody else's sign-in. One
// connection's jobs run one after another, and so do the jobs for one account; a job may also
// wait for a given time (a slowed sign-in). A full queue refuses at once.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

struct HashLimits {
    std::size_t queued = 256;       // jobs waiting in all
    std::size_t perConnection = 4;  // waiting or running for one connection
    std::size_t perAddress = 16;    // waiting or running for one address
    int threads = 2;
};

class PasswordQueue {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;
    struct Job {
        std::uint64_t connection = 0;
        std::string address;
        std::string account;  // jobs naming the same account never run at once; empty: none
        SteadyTime notBefore{};
        std::function<void()> run;     // the work, answering its request
        std::function<void()> refuse;  // answers the request when the job will never run
    };
    enum class Admitted { Yes, QueueFull, ConnectionBusy, AddressBusy, Stopped };

    explicit PasswordQueue(HashLimits limits);
    ~PasswordQueue();
    PasswordQueue(const PasswordQueue&) = delete;
    PasswordQueue& operator=(const PasswordQueue&) = delete;

    // Queues the job, or says which limit refused it (the job is then dropped unanswered).
    Admitted submit(Job job);
    // Refuses every waiting job and every later one; jobs already running finish.
    void refuseQueued();
    // refuseQueued(), then waits for the running jobs; the threads end.
    void stop();
    std::size_t waiting() const;

private:
    struct Lane {  // one connection's waiting jobs, oldest first
        std::string address;
        std::deque<Job> jobs;
    };
    void work();
    // The next job that may run now, taken out of its lane; the earliest time one may, if none.
    bool take(Job& out, SteadyTime& wakeAt);

    HashLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
    std::size_t waiting_ = 0;
    std::unordered_map<std::uint64_t, Lane> lanes_;
    std::map<std::string, std::deque<std::uint64_t>> turns_;  // address -> its connections with waiting jobs, in turn
    std::deque<std::string> addressTurns_;                    // addresses with waiting jobs, in turn
    std::unordered_map<std::uint64_t, std::size_t> perConnection_;  // waiting or running
    std::unordered_map<std::string, std::size_t> perAddress_;       // waiting or running
    std::set<std::uint64_t> runningConnections_;
    std::set<std::string> runningAccounts_;
    std::vector<std::thread> threads_;
};

}  // namespace server
