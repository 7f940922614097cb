#include "platform/http/CurlTransfer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// A one-thread HTTP server on 127.0.0.1, ephemeral port, answering by path.
class LocalServer {
public:
    LocalServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[2048];
            ssize_t n = ::recv(c, buf, sizeof buf - 1, 0);
            std::string request(buf, n > 0 ? static_cast<size_t>(n) : 0);
            std::string path = request.substr(4, request.find(' ', 4) - 4);
            std::string reply;
            if (path == "/ok") {
                reply = respond("200 OK", "{\"data\":[]}");
            } else if (path == "/big") {
                reply = respond("200 OK", std::string(5000, 'x'));
            } else if (path == "/to-file") {
                reply =
                    "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n"
                    "Connection: close\r\n\r\n";
            } else if (path == "/to-ok") {
                reply =
                    "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\n"
                    "Connection: close\r\n\r\n";
            } else {
                reply = respond("404 Not Found", "no");
            }
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    static std::string respond(const std::string& status, const std::string& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    int fd_{-1};
    int port_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

http::Fetched wait(http::CurlTransfer& transfer, http::CurlTransfer::Id id) {
    for (int i = 0; i < 2000; ++i) {  // at most 20 s; a transfer normally ends in milliseconds
        if (auto r = transfer.take(id)) return *r;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return base::Error{"test gave up waiting"};
}

TEST(CurlTransfer, FetchesOrRefusesByAddress) {
    LocalServer server;
    http::Options options;
    options.maxBytes = 1000;
    http::CurlTransfer transfer(options);
    struct Case {
        std::string url;
        bool ok;
        std::string text;   // on success
        std::string error;  // a part of the reason on failure
    };
    const Case cases[] = {
        {server.url("/ok"), true, "{\"data\":[]}", ""},
        {server.url("/to-ok"), true, "{\"data\":[]}", ""},
        {server.url("/nothing-here"), false, "", "HTTP 404"},
        {server.url("/big"), false, "", "larger than 1000 bytes"},
        {server.url("/to-file"), false, "", ""},  // a redirect to a local file is not followed
        {"file:///etc/hostname", false, "", ""},  // nor a local file asked for directly
        {"not an address", false, "", ""},
    };
    for (const auto& c : cases) {
        const http::Fetched r = wait(transfer, transfer.start(c.url));
        EXPECT_EQ(r.ok(), c.ok) << c.url << ": " << (r.ok() ? "" : r.error());
        if (c.ok && r.ok()) {
            EXPECT_EQ(r.value(), c.text) << c.url;
        } else if (!r.ok()) {
            EXPECT_FALSE(r.error().empty()) << c.url;
            EXPECT_NE(r.error().find(c.error), std::string::npos) << c.url << ": " << r.error();
        }
    }
}

TEST(CurlTransfer, ARefusedConnectionFailsWithAReason) {
    int port = 0;
    {
        LocalServer closed;  // take a free port, then close it
        port = std::stoi(closed.url("").substr(std::string("http://127.0.0.1:").size()));
    }
    http::CurlTransfer transfer;
    const http::Fetched r = wait(transfer, transfer.start("http://127.0.0.1:" + std::to_string(port) + "/x"));
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().empty());
}

TEST(CurlTransfer, ResultsAreCollectedOnceAndDroppedOnesForgotten) {
    LocalServer server;
    http::CurlTransfer transfer;
    const auto dropped = transfer.start(server.url("/ok"));
    transfer.drop(dropped);
    const auto kept = transfer.start(server.url("/ok"));
    EXPECT_TRUE(wait(transfer, kept).ok());
    EXPECT_FALSE(transfer.take(kept).has_value());
    EXPECT_FALSE(transfer.take(dropped).has_value());
}

}  // namespace
