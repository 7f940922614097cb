/*
 * Runs queued downloads one after another on a single worker thread and keeps each result until
 * somebody collects it. An id moves from pending_ to running_ to finished_, and each move happens
 * under mutex_, so other threads never see a transfer between two states. The download itself runs
 * without the lock. Shutting down sets two flags: stopping_ ends the worker's loop, while the
 * atomic cancel_ reaches into a transfer that libcurl is still busy with.
 */
#include "platform/http/CurlTransfer.hpp"

#include <curl/curl.h>

#include <memory>
#include <utility>

namespace http {

namespace {

// What write() needs to know about one transfer; it lives on the stack of fetch() for as long as
// the transfer runs.
struct Body {
    std::string text;
    std::int64_t limit{0};
    bool tooLarge{false};
};

// Called by libcurl for each piece of the body. The limit is inclusive: with a limit of 100 bytes
// and 90 received, a piece of 10 is kept and one of 11 ends the transfer. Counting here also
// covers servers that announce no length.
size_t write(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    if (static_cast<std::int64_t>(body->text.size() + n) > body->limit) {
        body->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    body->text.append(data, n);
    return n;
}

// Asked by libcurl during a transfer (about once a second while nothing arrives): a non-zero
// answer ends it, so a stopping transfer service never waits out a silent server's time limit.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// curl_global_init is not thread-safe; do it once before the first worker starts.
void initialiseOnce() {
    // A function-local static is initialised exactly once even if several threads arrive together,
    // so further CurlTransfer objects do not repeat the call.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

}  // namespace

CurlTransfer::CurlTransfer(Options options) : options_(options) {
    initialiseOnce();
    // Started in the constructor body, when all the members that run() uses already exist.
    worker_ = std::thread([this] { run(); });
}

// The lock must be released before join(), because the worker takes it to store its last result
// and would otherwise never finish.
CurlTransfer::~CurlTransfer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.clear();
        cancel_ = true;
    }
    wake_.notify_all();
    done_.notify_all();
    worker_.join();
}

CurlTransfer::Id CurlTransfer::start(std::string url) {
    Id id = 0;
    {
        std::lock_guard lock(mutex_);
        // Ids count up from 1, which leaves 0 free to mean an idle worker in running_.
        id = nextId_++;
        pending_.emplace_back(id, std::move(url));
    }
    wake_.notify_one();
    return id;
}

std::optional<Fetched> CurlTransfer::take(Id id) {
    std::lock_guard lock(mutex_);
    auto it = finished_.find(id);
    if (it == finished_.end()) return std::nullopt;
    Fetched result = std::move(it->second);
    finished_.erase(it);
    return result;
}

std::optional<Fetched> CurlTransfer::wait(Id id) {
    std::unique_lock lock(mutex_);
    // A transfer still queued behind others counts as under way too. The lambda reads shared state
    // and is only called with the lock held.
    auto underWay = [&] {
        return running_ == id ||
               std::any_of(pending_.begin(), pending_.end(), [id](const auto& job) { return job.first == id; });
    };
    done_.wait(lock, [&] { return stopping_ || finished_.count(id) != 0 || !underWay(); });
    auto it = finished_.find(id);
    if (it == finished_.end()) return std::nullopt;
    Fetched result = std::move(it->second);
    finished_.erase(it);
    return result;
}

void CurlTransfer::drop(Id id) {
    std::lock_guard lock(mutex_);
    // A finished result is discarded at once. Otherwise the id is marked, and run() throws the
    // result away when that transfer ends.
    if (finished_.erase(id) == 0) dropped_[id] = true;
}

void CurlTransfer::run() {
    for (;;) {
        std::pair<Id, std::string> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) return;
            job = std::move(pending_.front());
            pending_.pop_front();
            running_ = job.first;
        }
        // Fetching without the lock keeps start(), take() and drop() from blocking for the length
        // of a download.
        Fetched result = fetch(job.second);
        {
            std::lock_guard lock(mutex_);
            // Cleared under the same lock that stores the result; in between, wait() would take
            // the id for unknown and return nothing.
            running_ = 0;
            if (dropped_.erase(job.first) == 0) finished_.emplace(job.first, std::move(result));
        }
        // Wakes all waiters, since each may be waiting for a different id.
        done_.notify_all();
    }
}

Fetched CurlTransfer::fetch(const std::string& url) const {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return base::Error{"libcurl could not start a transfer"};
    Body body;
    body.limit = options_.maxBytes;
    char message[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    // curl_easy_setopt is variadic and converts nothing, so numbers must be passed as exactly long
    // or curl_off_t, as the option demands.
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, options_.maxRedirects);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, options_.totalTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBytes));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from a background thread
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    // Progress calls are off by default; without this line cancel_ would never be looked at.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel_));

    const CURLcode code = curl_easy_perform(c);
    // Tested before the general error, because a stop by write() would otherwise be reported as a
    // mere write error.
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return base::Error{"larger than " + std::to_string(options_.maxBytes) + " bytes"};
    }
    if (code != CURLE_OK) {
        // The buffer has the more specific text but may be left empty, in which case the general
        // text for the code is used.
        return base::Error{message[0] != '\0' ? std::string(message) : curl_easy_strerror(code)};
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // libcurl counts a delivered error page as success, so the status is checked here: 404 becomes
    // "HTTP 404", while 200 passes.
    if (status >= 400) return base::Error{"HTTP " + std::to_string(status)};
    return std::move(body.text);
}

}  // namespace http
