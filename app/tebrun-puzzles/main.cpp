// tebrun-puzzles: the puzzle solver on the command line, statistics over seeded draws, and the
// generator of the shipped puzzle files and level table.
#include "app/cli/Cli.hpp"
#include "app/tebrun-puzzles/Generate.hpp"
#include "app/tebrun-puzzles/Stats.hpp"
#include "solver/Solver.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

const std::map<std::string, solver::Rules> kRules{{"board", solver::Rules::board}, {"classic", solver::Rules::classic}};

const char* rulesName(solver::Rules r) { return r == solver::Rules::board ? "board" : "classic"; }

int solveCommand(std::vector<std::int32_t> values, solver::Rules rules, std::optional<std::size_t> listed) {
    const bool wantSolutions = listed.has_value();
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
        const auto sols = solver::distinctSolutions(values, target, rules, *listed);
        std::cout << "distinct solutions: " << sols.count << "\n";
        for (const auto& e : sols.list) std::cout << "  " << e << "\n";
    }
    return 0;
}

int statsCommand(std::uint64_t count, std::uint64_t seed, solver::Rules rules, unsigned threads) {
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Solve a puzzle, count statistics over seeded draws, or generate the shipped puzzle files.",
                 "tebrun-puzzles");
    cli::prepare(app);
    app.require_subcommand(0, 1);

    std::vector<std::int32_t> values;
    solver::Rules rules = solver::Rules::board;
    std::optional<std::size_t> listed;
    CLI::App* solve = app.add_subcommand(
        "solve",
        "One to six numbers and a target: exact or not, the closest value, one shortest solution as board moves, "
        "the number of reachable values");
    solve->add_option("NUMBERS", values, "The numbers, then the target")
        ->required()
        ->expected(2, 7)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    solve->add_option("--rules", rules, "Move rules")->transform(CLI::CheckedTransformer(kRules))->default_str("board");
    solve
        ->add_option_function<std::size_t>(
            "--solutions", [&listed](const std::size_t& k) { listed = k; },
            "Also count the distinct solutions and list the first K")
        ->type_name("K");

    std::uint64_t count = 0, seed = 0;
    unsigned threads = 1;
    CLI::App* stats =
        app.add_subcommand("stats", "Seeded draws of the five-puzzle series: fraction exact, distance histogram");
    stats->add_option("--count", count, "Puzzles to draw")->required()->check(CLI::PositiveNumber);
    stats->add_option("--seed", seed, "Seed of the draws")->required();
    stats->add_option("--rules", rules, "Move rules")->transform(CLI::CheckedTransformer(kRules))->default_str("board");
    stats->add_option("--threads", threads, "Threads (the figures do not depend on them)")->check(CLI::Range(1, 256));

    std::string out = "assets";
    unsigned generateThreads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    CLI::App* generate =
        app.add_subcommand("generate", "Write DIR/text/1.json ... 9.json, 11.json ... 60.json and DIR/levels.json");
    generate->add_option("--out", out, "The folder written")->check([](const std::string& v) {
        return v.empty() ? std::string("takes a folder") : std::string();
    });
    generate->add_option("--threads", generateThreads, "Threads")->check(CLI::Range(1, 256));

    if (auto exit = cli::parse(app, argc, argv)) return *exit;
    if (app.get_subcommands().empty()) return cli::refuse(app, "name a command: solve, stats or generate");
    if (solve->parsed()) return solveCommand(std::move(values), rules, listed);
    if (stats->parsed()) return statsCommand(count, seed, rules, threads);
    return puzzles::generate(out, generateThreads, std::cout) ? 0 : 1;
}
