#include "app/tebrun-puzzles/Stats.hpp"

#include "solver/Draw.hpp"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace puzzles {

const char* bucketName(std::size_t b) {
    static const char* names[kBuckets] = {"0", "1", "2", "3",     "4",     "5",     "6",
                                          "7", "8", "9", "10-19", "20-49", "50-99", "100+"};
    return b < kBuckets ? names[b] : "";
}

std::size_t bucketOf(std::int64_t d) {
    if (d < 10) return static_cast<std::size_t>(d < 0 ? 0 : d);
    if (d < 20) return 10;
    if (d < 50) return 11;
    if (d < 100) return 12;
    return 13;
}

Stats runStats(std::uint64_t count, std::uint64_t seed, solver::Rules rules, unsigned threads,
               const std::function<void(std::uint64_t)>& progress) {
    if (threads == 0) threads = 1;
    constexpr std::uint64_t kChunk = 2048;
    std::atomic<std::uint64_t> next{0}, done{0};
    std::mutex merge;
    Stats total;
    auto work = [&] {
        solver::Solver solver;
        Stats local;
        const solver::Options opt{rules, false, true};
        for (;;) {
            const std::uint64_t begin = next.fetch_add(kChunk);
            if (begin >= count) break;
            const std::uint64_t end = std::min(count, begin + kChunk);
            for (std::uint64_t i = begin; i < end; ++i) {
                const auto p = solver::drawPuzzle(seed, i);
                const auto r = solver.solve(p.numbers, p.target, opt);
                ++local.count;
                ++local.histogram[bucketOf(r->distance)];
                if (r->exact) {
                    ++local.exact;
                    ++local.exactByMoves[std::min<std::size_t>(r->moves.size(), 5)];
                }
            }
            done += end - begin;
        }
        std::lock_guard lock(merge);
        total.count += local.count;
        total.exact += local.exact;
        for (std::size_t b = 0; b < kBuckets; ++b) total.histogram[b] += local.histogram[b];
        for (std::size_t m = 0; m < total.exactByMoves.size(); ++m) total.exactByMoves[m] += local.exactByMoves[m];
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    if (progress) {
        while (done.load() < count) {
            progress(done.load());
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        progress(count);
    }
    for (auto& t : pool) t.join();
    return total;
}

}  // namespace puzzles
