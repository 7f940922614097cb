#pragma once
// Fetches texts by web address with libcurl on one background thread. start() returns at once;
// the main thread collects each result with take(). Only http and https are spoken (also after a
// redirect), every transfer has a time limit and a size limit, and an HTTP status of 400 or more
// is a failure, so a broken address can never leave its caller waiting or read a local file.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/Result.hpp"

namespace http {

// The text fetched, or why not (e.g. "HTTP 404" or libcurl's message).
using Fetched = base::Result<std::string>;

struct Options {
    long connectTimeoutSeconds{10};
    long totalTimeoutSeconds{30};
    std::int64_t maxBytes{4 * 1024 * 1024};  // puzzle files are a few kilobytes
    long maxRedirects{5};
};

class CurlTransfer {
public:
    using Id = std::uint64_t;

    explicit CurlTransfer(Options options = {});
    ~CurlTransfer();  // ends the transfer in progress (libcurl checks about once a second) and waits for it
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    Id start(std::string url);
    // The result of transfer id once it has ended (then forgotten); nothing while it runs.
    std::optional<Fetched> take(Id id);
    // Like take(), but first waits while transfer id is under way (at most its time limits).
    // Nothing for an id that was never started, was dropped or was taken already.
    std::optional<Fetched> wait(Id id);
    // Forget a transfer whose result nobody will collect.
    void drop(Id id);

private:
    void run();
    Fetched fetch(const std::string& url) const;

    Options options_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a transfer to start, or stopping
    std::condition_variable done_;  // a transfer ended
    std::deque<std::pair<Id, std::string>> pending_;
    std::map<Id, Fetched> finished_;
    std::map<Id, bool> dropped_;
    Id nextId_{1};
    Id running_{0};  // the transfer the worker is on, 0 when idle
    bool stopping_{false};
    std::atomic<bool> cancel_{false};  // read by libcurl's progress callback, without the lock
    std::thread worker_;
};

}  // namespace http
