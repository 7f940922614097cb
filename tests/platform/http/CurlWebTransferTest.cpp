// The runtime's web transfer over libcurl, end to end: a routine awaits fetch() of an address
// on a loopback server and resumes with what the server sent.
#include "platform/http/CurlWebTransfer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.hpp"
#include "tests/platform/http/LoopbackHttpServer.hpp"

namespace {

using httptest::LoopbackHttpServer;
using Polling = http::CurlWebTransfer::Polling;

class Loader : public engine::Component {
public:
    bool done{false};
    engine::FetchResult fetched;
    engine::Routine load(std::string url) {
        fetched = co_await fetch(url);
        done = true;
    }
};

struct WebRuntime : ::testing::Test {
    LoopbackHttpServer server;
    engine::Runtime rt;
    Loader& loader{rt.createObject("loader").addComponent<Loader>()};

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        server.reply("/puzzles/1.json", {"200 OK", "{\"data\":[]}", ""});
    }
    void install(Polling polling) {
        rt.setWebTransfer(std::make_unique<http::CurlWebTransfer>(http::Options{}, polling));
    }
};

TEST_F(WebRuntime, WaitingPollingResumesTheRoutineInTheFirstFrame) {
    install(Polling::Wait);
    for (const char* path : {"/puzzles/1.json", "/puzzles/404.json"}) {
        SCOPED_TRACE(path);
        loader.done = false;
        loader.startRoutine(loader.load(server.url(path)));
        rt.frame(0.02);
        ASSERT_TRUE(loader.done);  // however slow the network, never a frame later
    }
    EXPECT_FALSE(loader.fetched.ok);
    EXPECT_EQ(loader.fetched.error, "HTTP 404");
    EXPECT_EQ(server.requests("/puzzles/1.json"), 1);
    EXPECT_EQ(server.requests("/puzzles/404.json"), 1);
}

TEST_F(WebRuntime, BackgroundPollingResumesTheRoutineOnceTheTransferHasEnded) {
    install(Polling::Background);
    loader.startRoutine(loader.load(server.url("/puzzles/1.json")));
    // Frames go on while the transfer runs; the routine resumes in the frame after it ended.
    for (int i = 0; i < 4000 && !loader.done; ++i) {  // at most 20 s; normally a few milliseconds
        rt.frame(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(loader.done);
    EXPECT_TRUE(loader.fetched.ok) << loader.fetched.error;
    EXPECT_EQ(loader.fetched.text, "{\"data\":[]}");
}

}  // namespace
