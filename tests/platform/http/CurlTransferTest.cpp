#include "platform/http/CurlTransfer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/platform/http/LoopbackHttpServer.hpp"

namespace {

using httptest::LoopbackHttpServer;
using httptest::RefusingPort;
using httptest::SilentServer;

// The replies FetchesOrRefusesByAddress asks for.
void serveTheCases(LoopbackHttpServer& server) {
    server.reply("/ok", {"200 OK", "{\"data\":[]}", ""});
    server.reply("/big", {"200 OK", std::string(5000, 'x'), ""});
    server.redirect("/to-file", "file:///etc/hostname");
    server.redirect("/to-ok", "/ok");
}

http::Fetched wait(http::CurlTransfer& transfer, http::CurlTransfer::Id id) {
    for (int i = 0; i < 2000; ++i) {  // at most 20 s; a transfer normally ends in milliseconds
        if (auto r = transfer.take(id)) return *r;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return base::Error{"test gave up waiting"};
}

TEST(CurlTransfer, FetchesOrRefusesByAddress) {
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    serveTheCases(server);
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
    RefusingPort refusing;  // held for the whole test: no other test can start listening there
    ASSERT_NE(refusing.port(), 0);
    http::CurlTransfer transfer;
    const http::Fetched r =
        wait(transfer, transfer.start("http://127.0.0.1:" + std::to_string(refusing.port()) + "/x"));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("connect"), std::string::npos) << r.error();  // libcurl: "Failed to connect ..."
}

TEST(CurlTransfer, ResultsAreCollectedOnceAndDroppedOnesForgotten) {
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.reply("/ok", {"200 OK", "{}", ""});
    http::CurlTransfer transfer;
    const auto dropped = transfer.start(server.url("/ok"));
    transfer.drop(dropped);
    const auto kept = transfer.start(server.url("/ok"));
    EXPECT_TRUE(wait(transfer, kept).ok());
    EXPECT_FALSE(transfer.take(kept).has_value());
    EXPECT_FALSE(transfer.take(dropped).has_value());
}

TEST(CurlTransfer, WaitReturnsEachResultWhenItsTransferEnds) {
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.reply("/a", {"200 OK", "first", ""});
    server.reply("/b", {"200 OK", "second", ""});
    http::CurlTransfer transfer;
    const auto a = transfer.start(server.url("/a"));
    const auto b = transfer.start(server.url("/b"));  // queued behind a
    const auto dropped = transfer.start(server.url("/a"));
    transfer.drop(dropped);
    const auto rb = transfer.wait(b);
    ASSERT_TRUE(rb.has_value() && rb->ok());
    EXPECT_EQ(rb->value(), "second");
    const auto ra = transfer.wait(a);  // ended before b: waiting is not needed, the result is kept
    ASSERT_TRUE(ra.has_value() && ra->ok());
    EXPECT_EQ(ra->value(), "first");
    // Taken, dropped or never started: nothing, and no wait.
    EXPECT_FALSE(transfer.wait(a).has_value());
    EXPECT_FALSE(transfer.wait(dropped).has_value());
    EXPECT_FALSE(transfer.wait(999).has_value());
}

// Quitting while a server hangs on a transfer: the service ends the transfer instead of waiting
// out its time limit (30 s by default), so a player closing the window is not kept waiting.
TEST(CurlTransfer, StoppingEndsATransferAServerHangsOn) {
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    http::Options options;
    options.connectTimeoutSeconds = 60;
    options.totalTimeoutSeconds = 60;
    auto transfer = std::make_unique<http::CurlTransfer>(options);
    transfer->start(server.url("/puzzles/1.json"));
    ASSERT_TRUE(server.waitForConnections(1, std::chrono::seconds(20))) << "the transfer never reached the server";
    const auto before = std::chrono::steady_clock::now();
    transfer.reset();
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, std::chrono::seconds(10)) << "stopping waited for the transfer's own time limit";
}

}  // namespace
