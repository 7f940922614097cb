#pragma once
// The service's lock, held. The service's collaborators take one in every method that reads or
// changes the state the lock guards, so that a call made without it does not build.

#include <mutex>

namespace server {

class Locked {
public:
    explicit Locked(std::mutex& mutex) : lock_(mutex) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    // Lets go early: what follows runs without the lock (an answer, a password check).
    void unlock() { lock_.unlock(); }
    void lock() { lock_.lock(); }

private:
    std::unique_lock<std::mutex> lock_;
};

}  // namespace server
