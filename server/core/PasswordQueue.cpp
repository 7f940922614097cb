#include "server/core/PasswordQueue.hpp"

#include <algorithm>

namespace server {

PasswordQueue::PasswordQueue(HashLimits limits) : limits_(limits) {
    for (int i = 0; i < std::max(1, limits_.threads); ++i) threads_.emplace_back([this] { work(); });
}

PasswordQueue::~PasswordQueue() { stop(); }

PasswordQueue::Admitted PasswordQueue::submit(Job job) {
    std::unique_lock lock(mutex_);
    if (stopped_) return Admitted::Stopped;
    if (limits_.queued && waiting_ >= limits_.queued) return Admitted::QueueFull;
    if (limits_.perConnection && perConnection_[job.connection] >= limits_.perConnection)
        return Admitted::ConnectionBusy;
    if (limits_.perAddress && perAddress_[job.address] >= limits_.perAddress) return Admitted::AddressBusy;
    ++perConnection_[job.connection];
    ++perAddress_[job.address];
    ++waiting_;
    Lane& lane = lanes_[job.connection];
    if (lane.jobs.empty()) {
        lane.address = job.address;
        std::deque<std::uint64_t>& connections = turns_[job.address];
        if (connections.empty()) addressTurns_.push_back(job.address);
        connections.push_back(job.connection);
    }
    lane.jobs.push_back(std::move(job));
    lock.unlock();
    changed_.notify_one();
    return Admitted::Yes;
}

bool PasswordQueue::take(Job& out, SteadyTime& wakeAt) {
    const SteadyTime now = std::chrono::steady_clock::now();
    wakeAt = SteadyTime::max();
    for (std::size_t a = 0; a < addressTurns_.size(); ++a) {
        const std::string address = addressTurns_[a];
        std::deque<std::uint64_t>& connections = turns_[address];
        for (std::size_t c = 0; c < connections.size(); ++c) {
            const std::uint64_t connection = connections[c];
            Lane& lane = lanes_[connection];
            const Job& head = lane.jobs.front();
            if (runningConnections_.contains(connection)) continue;
            if (!head.account.empty() && runningAccounts_.contains(head.account)) continue;
            if (head.notBefore > now) {
                wakeAt = std::min(wakeAt, head.notBefore);
                continue;
            }
            out = std::move(lane.jobs.front());
            lane.jobs.pop_front();
            --waiting_;
            // This connection and this address go to the back of their turns.
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(c));
            if (!lane.jobs.empty())
                connections.push_back(connection);
            else
                lanes_.erase(connection);
            addressTurns_.erase(addressTurns_.begin() + static_cast<std::ptrdiff_t>(a));
            if (!connections.empty())
                addressTurns_.push_back(address);
            else
                turns_.erase(address);
            runningConnections_.insert(out.connection);
            if (!out.account.empty()) runningAccounts_.insert(out.account);
            return true;
        }
    }
    return false;
}

void PasswordQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Job job;
        SteadyTime wakeAt;
        while (!take(job, wakeAt)) {
            if (stopped_ && waiting_ == 0) return;
            if (wakeAt == SteadyTime::max())
                changed_.wait(lock);
            else
                changed_.wait_until(lock, wakeAt);
        }
        lock.unlock();
        job.run();
        lock.lock();
        runningConnections_.erase(job.connection);
        if (!job.account.empty()) runningAccounts_.erase(job.account);
        if (--perConnection_[job.connection] == 0) perConnection_.erase(job.connection);
        if (--perAddress_[job.address] == 0) perAddress_.erase(job.address);
        changed_.notify_all();  // a job of this connection or account may run now
    }
}

void PasswordQueue::refuseQueued() {
    std::vector<Job> refused;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        for (auto& [connection, lane] : lanes_)
            for (Job& job : lane.jobs) {
                if (--perConnection_[job.connection] == 0) perConnection_.erase(job.connection);
                if (--perAddress_[job.address] == 0) perAddress_.erase(job.address);
                refused.push_back(std::move(job));
            }
        lanes_.clear();
        turns_.clear();
        addressTurns_.clear();
        waiting_ = 0;
    }
    changed_.notify_all();
    for (Job& job : refused)
        if (job.refuse) job.refuse();
}

void PasswordQueue::stop() {
    refuseQueued();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

std::size_t PasswordQueue::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

}  // namespace server
