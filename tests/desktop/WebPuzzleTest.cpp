// The built player fetches its puzzle file by web address (--puzzle-url) from a loopback HTTP
// server this test runs, and plays it headless under a script; a failed transfer falls back to
// the shipped file with a log line. No outside network: the server is on 127.0.0.1.
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/http/LoopbackHttpServer.hpp"
#include "tests/support/TempDir.hpp"

extern char** environ;

namespace {

using httptest::LoopbackHttpServer;

// Ten entries, all the same puzzle: whichever one the draw picks, the board shows it.
std::string servedPuzzleFile() {
    std::string entry =
        R"({"r1": 11, "r2": 12, "r3": 13, "r4": 14, "r5": 3, "r6": 64, "rMain": 192, "s1": "64 x 3 = 192", )"
        R"("s2": "", "s3": "", "s4": "", "s5": "", "jawaban": [192, 193, 191, 202]})";
    std::string file = R"({"data": [)";
    for (int i = 0; i < 10; ++i) file += (i ? ", " : "") + entry;
    return file + "]}";
}

// Runs the headless player on `script` with the test puzzle data and `url`; its exit code.
int runPlayer(const std::string& script, const std::string& url) {
    support::TempDir data("web-puzzle");
    const std::string dir = TEBRUN_DESKTOP_TESTS;
    std::vector<std::string> args = {TEBRUN_PLAYER,  "--headless",
                                     "--data-dir",   data.path() + "/data",
                                     "--lang",       "tr",
                                     "--seed",       "5",
                                     "--puzzles",    dir + "/fixtures",
                                     "--puzzle-url", url,
                                     "--script",     dir + "/scripts/" + script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(WebPuzzleFile, ThePlayerFetchesItAndPlaysIt) {
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.reply("/puzzles/easy.json", {"200 OK", servedPuzzleFile(), "Content-Type: application/json\r\n"});
    EXPECT_EQ(runPlayer("web_puzzle.tbs", server.url("/puzzles/easy.json")), 0);
    EXPECT_EQ(server.requests("/puzzles/easy.json"), 1);  // one puzzle played, one transfer
}

TEST(WebPuzzleFile, AFailedTransferPlaysTheShippedFile) {
    LoopbackHttpServer server;  // no replies: every path is 404
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(runPlayer("web_puzzle_fallback.tbs", server.url("/puzzles/gone.json")), 0);
    EXPECT_EQ(server.requests("/puzzles/gone.json"), 1);
}

}  // namespace
