#pragma once
// Fetching a text by web address. start() hands the transfer to the implementation (a
// background thread in the libcurl one); the runtime polls it on the main thread at frame step 6
// and resumes the routine that waits for it.
//
// Contract: start(), poll() and cancel() are called on the main thread only. poll(id) is called
// once per frame while a routine waits on id; it returns the result exactly once. cancel(id) is
// called when the waiting routine stops first; the id is not polled again.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FetchResult {
    bool ok{false};
    std::string text;   // body when ok
    std::string error;  // reason when not ok
};

using FetchId = std::uint64_t;

class WebTransfer {
public:
    virtual ~WebTransfer() = default;
    virtual FetchId start(const std::string& url) = 0;
    // The result once the transfer has finished (then the id is spent), otherwise nullopt.
    virtual std::optional<FetchResult> poll(FetchId id) = 0;
    // The waiting routine is gone; the implementation may stop the transfer.
    virtual void cancel(FetchId /*id*/) {}
};

// The default when no transfer is configured: every fetch fails with a clear reason.
class NoWebTransfer : public WebTransfer {
public:
    FetchId start(const std::string& url) override;
    std::optional<FetchResult> poll(FetchId id) override;

private:
    FetchId next_{0};
    std::map<FetchId, std::string> pending_;
};

// A scripted transfer for tests: records each request and finishes it when the test says so.
class FakeWebTransfer : public WebTransfer {
public:
    struct Request {
        FetchId id;
        std::string url;
        bool finished{false};
        bool cancelled{false};
    };

    FetchId start(const std::string& url) override;
    std::optional<FetchResult> poll(FetchId id) override;
    void cancel(FetchId id) override;

    // Finishes the oldest unfinished request for url (or the given id). False if none.
    bool succeed(const std::string& url, std::string body);
    bool fail(const std::string& url, std::string error);
    bool finish(FetchId id, FetchResult result);

    [[nodiscard]] const std::vector<Request>& requests() const { return requests_; }
    [[nodiscard]] std::size_t pendingCount() const;

private:
    Request* oldestPending(const std::string& url);
    FetchId next_{0};
    std::vector<Request> requests_;
    std::map<FetchId, FetchResult> done_;
};

}  // namespace engine
