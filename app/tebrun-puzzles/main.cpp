// tebrun-puzzles: the puzzle solver on the command line, statistics over seeded draws, and the
// generator of the shipped puzzle files and level table.
#include "app/tebrun-puzzles/Generate.hpp"
#include "app/tebrun-puzzles/Stats.hpp"
#include "solver/Solver.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  tebrun-puzzles solve N1 [N2 ... N6] TARGET [--rules board|classic] [--solutions K]\n"
    "      one to six numbers and a target: exact or not, the closest value, one shortest\n"
    "      solution as board moves, the number of reachable values; with --solutions, the\n"
    "      number of distinct solutions and the first K of them\n"
    "  tebrun-puzzles stats --count N --seed S [--rules board|classic] [--threads T]\n"
    "      N seeded draws of the five-puzzle series: fraction exact, distance histogram\n"
    "  tebrun-puzzles generate [--out DIR] [--threads T]\n"
    "      writes DIR/text/1.json ... 9.json, 11.json ... 60.json and DIR/levels.json\n"
    "      (DIR defaults to assets)\n";

int usage(const std::string& problem) {
    std::cerr << "tebrun-puzzles: " << problem << "\n" << kUsage;
    return 2;
}

template <typename T>
bool parseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

bool parseRules(std::string_view s, solver::Rules& out) {
    if (s == "board")
        out = solver::Rules::board;
    else if (s == "classic")
        out = solver::Rules::classic;
    else
        return false;
    return true;
}

const char* rulesName(solver::Rules r) { return r == solver::Rules::board ? "board" : "classic"; }

int solveCommand(const std::vector<std::string_view>& args) {
    std::vector<std::int32_t> values;
    solver::Rules rules = solver::Rules::board;
    bool wantSolutions = false;
    std::size_t listed = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto a = args[i];
        if (a == "--rules") {
            if (i + 1 >= args.size() || !parseRules(args[++i], rules)) return usage("--rules takes board or classic");
        } else if (a == "--solutions") {
            if (i + 1 >= args.size() || !parseNumber(args[++i], listed)) return usage("--solutions takes a count");
            wantSolutions = true;
        } else {
            std::int32_t v = 0;
            if (!parseNumber(a, v)) return usage("not a whole number: " + std::string(a));
            values.push_back(v);
        }
    }
    if (values.size() < 2 || values.size() > solver::kMaxNumbers + 1)
        return usage("solve takes one to six numbers and a target");
    const std::int32_t target = values.back();
    values.pop_back();

    solver::Solver s;
    const auto r = s.solve(values, target, {rules, true, true});
    std::cout << "numbers:";
    for (auto v : values) std::cout << ' ' << v;
    std::cout << "  target: " << target << "  rules: " << rulesName(rules) << "\n";
    std::cout << "exact: " << (r->exact ? "yes" : "no") << "\n";
    std::cout << "closest: " << r->closest << " (distance " << r->distance << ")\n";
    std::cout << "moves: " << r->moves.size() << "\n";
    for (const auto& m : r->moves) std::cout << "  " << solver::moveText(m.a, m.op, m.b, m.result) << "\n";
    std::cout << "calculation: " << solver::expressionText(r->tree) << "\n";
    std::cout << "reachable values: " << r->reachable.size() << "\n";
    if (wantSolutions) {
        const auto sols = solver::distinctSolutions(values, target, rules, listed);
        std::cout << "distinct solutions: " << sols.count << "\n";
        for (const auto& e : sols.list) std::cout << "  " << e << "\n";
    }
    return 0;
}

int statsCommand(const std::vector<std::string_view>& args) {
    std::uint64_t count = 0, seed = 0;
    bool haveCount = false, haveSeed = false;
    unsigned threads = 1;
    solver::Rules rules = solver::Rules::board;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--count") {
            if (!hasValue || !parseNumber(args[++i], count) || count == 0)
                return usage("--count takes a positive whole number");
            haveCount = true;
        } else if (a == "--seed") {
            if (!hasValue || !parseNumber(args[++i], seed)) return usage("--seed takes a whole number");
            haveSeed = true;
        } else if (a == "--rules") {
            if (!hasValue || !parseRules(args[++i], rules)) return usage("--rules takes board or classic");
        } else if (a == "--threads") {
            if (!hasValue || !parseNumber(args[++i], threads) || threads == 0 || threads > 256)
                return usage("--threads takes a number from 1 to 256");
        } else {
            return usage("unknown option for stats: " + std::string(a));
        }
    }
    if (!haveCount || !haveSeed) return usage("stats needs --count and --seed");

    const auto start = std::chrono::steady_clock::now();
    const bool bar = count >= 20000;
    int lastShown = -1;
    auto progress = [&](std::uint64_t done) {
        const int pct = static_cast<int>(done * 100 / count);
        if (pct == lastShown) return;
        lastShown = pct;
        const int filled = pct / 2;
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(50 - filled), ' ').c_str(), pct);
        if (done == count) std::fputc('\n', stderr);
        std::fflush(stderr);
    };
    const auto st =
        puzzles::runStats(count, seed, rules, threads, bar ? std::function<void(std::uint64_t)>(progress) : nullptr);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("puzzles: %llu  seed: %llu  rules: %s  threads: %u\n", static_cast<unsigned long long>(st.count),
                static_cast<unsigned long long>(seed), rulesName(rules), threads);
    std::printf("exact: %llu (%.4f)\n", static_cast<unsigned long long>(st.exact),
                static_cast<double>(st.exact) / static_cast<double>(st.count));
    std::printf("distance  puzzles  share\n");
    for (std::size_t b = 0; b < puzzles::kBuckets; ++b)
        std::printf("%8s  %7llu  %.4f\n", puzzles::bucketName(b), static_cast<unsigned long long>(st.histogram[b]),
                    static_cast<double>(st.histogram[b]) / static_cast<double>(st.count));
    std::printf("exact puzzles by fewest moves:");
    for (std::size_t m = 1; m < st.exactByMoves.size(); ++m)
        std::printf(" %zu:%llu", m, static_cast<unsigned long long>(st.exactByMoves[m]));
    std::printf("\ntime: %.1f s\n", secs);
    return 0;
}

int generateCommand(const std::vector<std::string_view>& args) {
    std::string out = "assets";
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (threads > 4) threads = 4;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size()) {
            out = std::string(args[++i]);
            if (out.empty()) return usage("--out takes a folder");
        } else if (args[i] == "--threads" && i + 1 < args.size()) {
            if (!parseNumber(args[++i], threads) || threads == 0 || threads > 256)
                return usage("--threads takes a number from 1 to 256");
        } else {
            return usage("unknown option for generate: " + std::string(args[i]));
        }
    }
    return puzzles::generate(out, threads, std::cout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("no command");
    const std::string_view cmd = argv[1];
    std::vector<std::string_view> args(argv + 2, argv + argc);
    if (cmd == "solve") return solveCommand(args);
    if (cmd == "stats") return statsCommand(args);
    if (cmd == "generate") return generateCommand(args);
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::cout << kUsage;
        return 0;
    }
    return usage("unknown command: " + std::string(cmd));
}
