#pragma once
// HTTP on this machine only, for tests: a server on 127.0.0.1 at a port the system picks,
// answering GET requests by path from a table the test fills, and a port that refuses every
// connection for as long as it is held.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

// A TCP socket bound to 127.0.0.1 at a port the system picks; -1 (and port 0) if that failed.
inline int bindLoopback(int& port) {
    port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// One thread, one connection at a time, "Connection: close". A path without a reply gets 404.
class LoopbackHttpServer {
public:
    struct Reply {
        std::string status{"200 OK"};
        std::string body;
        std::string headers;  // extra header lines, each ending in "\r\n"
    };

    LoopbackHttpServer() {
        int port = 0;
        fd_ = bindLoopback(port);
        if (fd_ < 0 || ::listen(fd_, 16) != 0) return;  // port() stays 0; the test checks it
        port_ = port;
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        ::shutdown(fd_, SHUT_RDWR);  // wakes the blocked accept()
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    void reply(const std::string& path, Reply r) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(r);
    }
    // A redirect to `location` (a path on this server or any address).
    void redirect(const std::string& path, const std::string& location) {
        reply(path, {"302 Found", "", "Location: " + location + "\r\n"});
    }
    // How many requests asked for `path` so far.
    [[nodiscard]] int requests(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = asked_.find(path);
        return it == asked_.end() ? 0 : it->second;
    }

private:
    void serve() {
        for (;;) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;  // shut down
            std::string request;
            char buf[2048];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            const std::size_t start = request.find(' ') + 1;
            const std::string path = start == 0 ? "" : request.substr(start, request.find(' ', start) - start);
            Reply r{"404 Not Found", "no such file", ""};
            {
                std::lock_guard lock(mutex_);
                ++asked_[path];
                if (auto it = replies_.find(path); it != replies_.end()) r = it->second;
            }
            const std::string out = "HTTP/1.1 " + r.status + "\r\nContent-Length: " + std::to_string(r.body.size()) +
                                    "\r\n" + r.headers + "Connection: close\r\n\r\n" + r.body;
            ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int fd_{-1};
    int port_{0};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> asked_;
    std::thread thread_;
};

// A loopback server that takes every connection and never answers it, holding each open until
// the object goes: a server that hangs. connections() counts those taken so far.
class SilentServer {
public:
    SilentServer() {
        int port = 0;
        fd_ = bindLoopback(port);
        if (fd_ < 0 || ::listen(fd_, 16) != 0) return;
        port_ = port;
        thread_ = std::thread([this] {
            for (;;) {
                const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) return;
                std::lock_guard lock(mutex_);
                held_.push_back(c);
                taken_.notify_all();
            }
        });
    }
    ~SilentServer() {
        ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        for (int c : held_) ::close(c);
        if (fd_ >= 0) ::close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    [[nodiscard]] int port() const { return port_; }
    // Waits (at most `limit`) until `n` connections have been taken; false if they were not.
    bool waitForConnections(std::size_t n, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return taken_.wait_for(lock, limit, [&] { return held_.size() >= n; });
    }

private:
    int fd_{-1};
    int port_{0};
    std::mutex mutex_;
    std::condition_variable taken_;
    std::vector<int> held_;
    std::thread thread_;
};

// A loopback port that refuses connections while this object lives. Its socket holds the port
// bound, so no other test can take it, and never listens, so every connection is refused.
class RefusingPort {
public:
    RefusingPort() { fd_ = bindLoopback(port_); }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    [[nodiscard]] int port() const { return port_; }  // 0 when no port could be held

private:
    int fd_{-1};
    int port_{0};
};

}  // namespace httptest
