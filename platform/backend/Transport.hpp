#pragma once
// What carries requests to the backend and brings replies and pushed messages back. A transport
// may run on any thread; it only posts into the Inbox, which the client drains on the main
// thread (frame step 2).

#include "platform/backend/Messages.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace backend {

struct ReplyArrived {
    RequestId id = 0;
    AnyResponse response;
};
struct RequestFailed {
    RequestId id = 0;
    std::string code;  // kErrorDisconnected, kErrorBadReply or the server's code
    std::string message;
};
// A line for the client's log, written on the main thread like everything else.
struct TransportLog {
    std::string line;
};
using Incoming = std::variant<ReplyArrived, RequestFailed, AnyMessage, TransportLog>;

// Thread-safe queue, arrival order kept.
class Inbox {
public:
    void post(Incoming item) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(item));
        }
        arrived_.notify_all();
    }
    // Blocks until done(queued items) holds or the deadline passes; re-checked on every post and
    // at least every `recheck` (done may depend on time as well).
    template <class Done>
    void waitUntil(Done done, std::chrono::steady_clock::time_point deadline,
                   std::chrono::milliseconds recheck = std::chrono::milliseconds(20)) {
        std::unique_lock lock(mutex_);
        while (!done(static_cast<const std::vector<Incoming>&>(items_))) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) return;
            arrived_.wait_until(lock, std::min(deadline, now + recheck));
        }
    }
    // Moves everything queued into out (which should be empty), keeping both buffers' capacity.
    void takeAll(std::vector<Incoming>& out) {
        std::lock_guard lock(mutex_);
        out.swap(items_);
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Incoming> items_;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Called once by the client before any send.
    virtual void start(std::shared_ptr<Inbox> inbox) = 0;
    // Main thread. The id is the client's; the reply or failure must name it.
    virtual void send(RequestId id, const AnyRequest& request) = 0;
    // The client stopped waiting for id (time-out); a late reply may be dropped.
    virtual void abandon(RequestId /*id*/) {}
    // Called by the client's destructor; no posts are read afterwards.
    virtual void stop() {}
};

}  // namespace backend
