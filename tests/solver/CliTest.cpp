// tebrun-puzzles on the command line, and the statistics it prints.
#include "app/tebrun-puzzles/Stats.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct CliRun {
    int code = -1;
    std::string out;  // stdout and stderr
};

CliRun run(const std::string& args) {
    CliRun r;
    const std::string cmd = std::string(TEBRUN_PUZZLES_BIN) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(PuzzlesCli, BadArgumentsGiveUsage) {
    const std::vector<std::string> bad = {
        "",
        "frobnicate",
        "solve",
        "solve 5",
        "solve 1 2 3 4 5 6 7 8",
        "solve 2 x 7 100",
        "solve 2 5 7 3 9 75 812 --rules fancy",
        "solve 2 5 7 3 9 75 812 --solutions",
        "solve 99999999999 1 2",
        "stats",
        "stats --count 10",
        "stats --seed 1",
        "stats --count 0 --seed 1",
        "stats --count ten --seed 1",
        "stats --count 10 --seed 1 --rules fancy",
        "stats --count 10 --seed 1 --threads 0",
        "stats --count 10 --seed 1 --threads",
        "stats --count 10 --seed 1 --verbose",
        "generate --bogus",
        "generate --out",
    };
    for (const auto& args : bad) {
        const CliRun r = run(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("Usage:"), std::string::npos) << args << "\n" << r.out;
    }
}

TEST(PuzzlesCli, SolvePrintsMovesThatReachTheTarget) {
    const CliRun r = run("solve 2 5 7 3 9 75 812");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("exact: yes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("closest: 812 (distance 0)"), std::string::npos) << r.out;
    // The last move line ends on the target.
    EXPECT_NE(r.out.find("= 812\n"), std::string::npos) << r.out;

    const CliRun miss = run("solve 1 1 1 1 1 20 999 --rules classic");
    ASSERT_EQ(miss.code, 0) << miss.out;
    EXPECT_NE(miss.out.find("exact: no"), std::string::npos) << miss.out;
}

TEST(PuzzlesCli, StatsCountsEveryPuzzle) {
    const CliRun r = run("stats --count 300 --seed 5 --threads 2");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("puzzles: 300"), std::string::npos) << r.out;
}

TEST(Stats, SameFiguresOnAnyNumberOfThreads) {
    for (auto rules : {solver::Rules::board, solver::Rules::classic}) {
        const auto one = puzzles::runStats(600, 11, rules, 1);
        const auto three = puzzles::runStats(600, 11, rules, 3);
        EXPECT_EQ(one.count, 600u);
        EXPECT_EQ(three.count, 600u);
        EXPECT_EQ(one.exact, three.exact);
        EXPECT_EQ(one.histogram, three.histogram);
        EXPECT_EQ(one.exactByMoves, three.exactByMoves);
        std::uint64_t sum = 0;
        for (auto h : one.histogram) sum += h;
        EXPECT_EQ(sum, one.count);
        EXPECT_EQ(one.histogram[0], one.exact);
    }
}

TEST(Stats, DistanceBuckets) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},      {1, "1"},      {9, "9"},      {10, "10-19"}, {19, "10-19"}, {20, "20-49"},
        {49, "20-49"}, {50, "50-99"}, {99, "50-99"}, {100, "100+"}, {5000, "100+"}};
    for (const auto& [d, name] : cases) EXPECT_EQ(puzzles::bucketName(puzzles::bucketOf(d)), name) << d;
}

}  // namespace
