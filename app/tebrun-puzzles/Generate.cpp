/*
 * Turns seeded random number puzzles into JSON files graded by difficulty. Worker threads solve
 * the draws and makeEntry turns the usable ones into entries holding a solution, wrong choices and
 * a score. After the threads join, generate removes repeats, splits the entries into a practice
 * pool and a level pool, sorts each by score and picks evenly spaced positions for each file. It
 * then shuffles, writes and summarises the files one by one, and writes the level table last.
 * Results are kept in draw order rather than finishing order, so the thread count does not affect
 * the output.
 */
#include "app/tebrun-puzzles/Generate.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>

namespace puzzles {

// The clamp keeps the logarithm finite for a count of 0 and its term at zero or above. Example: 3
// moves, 16 solutions and a largest number of 100 give 12 + 2 x log2(16) + 2 x log10(100) = 12 + 8
// + 4 = 24.
double difficulty(int moves, std::size_t solutions, std::int32_t largest) {
    const double s = static_cast<double>(std::clamp<std::size_t>(solutions, 1, kSolutionCap));
    return 4.0 * moves + 2.0 * std::log2(static_cast<double>(kSolutionCap) / s) +
           2.0 * std::log10(std::max<std::int32_t>(largest, 1));
}

// Applies a single edit to a fresh copy of the correct tree each time, so edits never accumulate,
// then evaluates, filters and ranks the results. May return fewer than `n` texts; the caller has
// to check.
std::vector<std::string> wrongChoices(const solver::Tree& correct, const solver::Puzzle& p, std::size_t n) {
    const std::int32_t target = p.target;
    const std::string right = solver::expressionText(correct);
    // Numbers of the puzzle the correct calculation leaves unused.
    std::vector<std::int32_t> unused(p.numbers.begin(), p.numbers.end());
    // Each leaf removes just one occurrence, so a puzzle with two 5s whose solution uses one still
    // offers the other 5 as a replacement.
    for (const auto& node : correct)
        if (node.leaf())
            if (auto it = std::find(unused.begin(), unused.end(), node.value); it != unused.end()) unused.erase(it);
    // std::unique only drops neighbouring duplicates, hence the sort first. Without this step a
    // number left over twice would produce the same candidates twice.
    std::sort(unused.begin(), unused.end());
    unused.erase(std::unique(unused.begin(), unused.end()), unused.end());

    struct Cand {
        std::int64_t dist;
        std::int32_t value;
        std::string text;
    };
    std::vector<Cand> cands;
    // Drops trees the board rules refuse, and those that still reach the target and would be a
    // second right answer. The value is read from the last node, the root of the tree, so the
    // evaluation has to come first.
    auto consider = [&](solver::Tree t) {
        if (!solver::evaluateTree(t, solver::Rules::board)) return;
        const std::int32_t v = t.back().value;
        if (v == target || v == 0) return;
        std::string text = solver::expressionText(t);
        if (text == right) return;
        // Widened to 64 bits before subtracting, so the difference of two 32-bit values cannot
        // overflow.
        cands.push_back({std::llabs(static_cast<std::int64_t>(v) - target), v, std::move(text)});
    };
    for (std::size_t k = 0; k < correct.size(); ++k) {
        if (correct[k].leaf()) {
            for (std::int32_t u : unused) {
                solver::Tree t = correct;
                t[k].value = u;
                consider(std::move(t));
            }
            continue;
        }
        for (solver::Op op : solver::kOps) {
            if (op == correct[k].op) continue;
            solver::Tree t = correct;
            t[k].op = op;
            consider(std::move(t));
        }
        // Only these two operations depend on operand order; swapping the operands of + or x would
        // give the target again.
        if (correct[k].op == solver::Op::sub || correct[k].op == solver::Op::div) {
            solver::Tree t = correct;
            std::swap(t[k].left, t[k].right);
            consider(std::move(t));
        }
    }
    // Breaking ties by text gives equally distant candidates a fixed order, which std::sort alone
    // does not promise.
    std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
        if (a.dist != b.dist) return a.dist < b.dist;
        return a.text < b.text;
    });
    std::vector<std::string> out;
    std::set<std::int32_t> values;
    for (const auto& c : cands) {
        if (out.size() >= n) break;
        // The first candidate with a given value wins. With target 100 and sorted values 99, 99,
        // 101, the second 99 is skipped and 101 is taken.
        if (!values.insert(c.value).second) continue;
        out.push_back(c.text);
    }
    return out;
}

std::optional<Entry> makeEntry(const solver::Puzzle& p, solver::Solver& solver) {
    auto r = solver.solve(p.numbers, p.target, {solver::Rules::board, false, true});
    if (!r || !r->exact || r->moves.size() < 2) return std::nullopt;
    Entry e;
    e.puzzle = p;
    e.moves = r->moves;
    auto wrong = wrongChoices(r->tree, p, 3);
    // All three wrong choices are required, so an entry that passes holds exactly four texts, the
    // correct one first.
    if (wrong.size() < 3) return std::nullopt;
    e.jawaban.push_back(solver::expressionText(r->tree));
    e.jawaban.insert(e.jawaban.end(), wrong.begin(), wrong.end());
    e.measure.moves = static_cast<int>(r->moves.size());
    e.measure.solutions = solver::distinctSolutions(p.numbers, p.target, solver::Rules::board, 0, kSolutionCap).count;
    for (const auto& m : r->moves) e.measure.largest = std::max({e.measure.largest, m.a, m.b, m.result});
    // Must follow the three assignments above, since the score is computed from them.
    e.measure.score = difficulty(e.measure.moves, e.measure.solutions, e.measure.largest);
    return e;
}

namespace {

std::string quoted(const std::string& s) {
    // Our texts hold digits, signs, parentheses and spaces only; escape anyway.
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string puzzleFileJson(const std::vector<Entry>& entries) {
    std::ostringstream o;
    o << "{\"data\":[\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        o << "{";
        for (std::size_t k = 0; k < 6; ++k) o << "\"r" << k + 1 << "\":" << e.puzzle.numbers[k] << ",";
        o << "\"rMain\":" << e.puzzle.target;
        // All five step keys are written for each entry; a solution of three moves leaves s4 and
        // s5 as empty strings.
        for (std::size_t k = 0; k < 5; ++k) {
            std::string line;
            if (k < e.moves.size())
                line = solver::moveText(e.moves[k].a, e.moves[k].op, e.moves[k].b, e.moves[k].result);
            o << ",\"s" << k + 1 << "\":" << quoted(line);
        }
        o << ",\"jawaban\":[";
        for (std::size_t k = 0; k < e.jawaban.size(); ++k) o << (k ? "," : "") << quoted(e.jawaban[k]);
        // JSON allows no comma after the last element, so the final entry goes without one.
        o << "]}" << (i + 1 < entries.size() ? "," : "") << "\n";
    }
    o << "]}\n";
    return o.str();
}

std::vector<Level> levelTable() {
    // Ten levels per map page; each page adds a puzzle, and the time per puzzle shrinks from
    // 90 s at level 1 to 50 s at level 50 while the puzzles get harder.
    std::vector<Level> out;
    for (int L = 1; L <= kLevels; ++L) {
        Level l;
        l.index = L;
        l.puzzles = 1 + (L - 1) / 10;
        // Level 25 gives 90 - lround(40 x 24 / 49) = 90 - 20 = 70 s per puzzle; with 1 + 24 / 10 =
        // 3 puzzles in integer division, the level lasts 210 s.
        const int perPuzzle = 90 - static_cast<int>(std::lround(40.0 * (L - 1) / (kLevels - 1)));
        l.seconds = l.puzzles * perPuzzle;
        l.file = 10 + L;
        out.push_back(l);
    }
    return out;
}

std::string levelTableJson(const std::vector<Level>& levels) {
    std::ostringstream o;
    o << "{\"levels\":[\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        o << "{\"LevelIndex\":" << l.index << ",\"soruSayısıInd\":" << l.puzzles << ",\"süreInd\":" << l.seconds
          << ",\"soruLevelIndex\":" << l.file << "}" << (i + 1 < levels.size() ? "," : "") << "\n";
    }
    o << "]}\n";
    return o.str();
}

namespace {

// `count` positions spread evenly over [begin, end).
std::vector<std::size_t> spread(std::size_t begin, std::size_t end, std::size_t count) {
    std::vector<std::size_t> out;
    // The 0.5 below picks the middle of each slice. For [0, 60) and 20 positions the step is 3,
    // giving 1, 4, 7 up to 58. Positions stay distinct as long as the range holds at least `count`
    // elements.
    const double step = static_cast<double>(end - begin) / static_cast<double>(count);
    for (std::size_t j = 0; j < count; ++j)
        out.push_back(begin + static_cast<std::size_t>(std::floor(step * (static_cast<double>(j) + 0.5))));
    return out;
}

// Walks from the back, swapping each element with one drawn from the part not yet settled.
// std::shuffle may order differently between standard libraries; this loop depends only on the
// SplitMix sequence.
void shuffle(std::vector<Entry>& v, std::uint64_t seed) {
    solver::SplitMix mix(seed);
    for (std::size_t i = v.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(mix.between(0, static_cast<std::int32_t>(i - 1)));
        std::swap(v[i - 1], v[j]);
    }
}

bool writeFile(const std::filesystem::path& path, const std::string& text, std::ostream& log) {
    // Binary mode keeps line ends as "\n" on every platform, so the bytes do not differ between
    // systems.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    // Closing flushes the buffer, so the check below also catches errors that appear only when the
    // last data reaches the disk.
    f.close();
    if (!f) {
        log << "error: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

}  // namespace

bool generate(const std::string& outDir, unsigned threads, std::ostream& log) {
    constexpr std::size_t kPractice = 9 * kEntriesPerFile;
    constexpr std::size_t kLevelEntries = kLevels * kEntriesPerFile;
    // Candidates: the first draws of the fixed seed that make an entry, without repeats. The
    // level pool is larger than it needs to be so each level picks from its own score window.
    constexpr std::size_t kPoolPractice = 4 * kPractice, kPoolLevels = 3 * kLevelEntries;
    constexpr std::size_t kPool = kPoolPractice + kPoolLevels;
    constexpr std::size_t kDraws = 3 * kPool;  // about half the draws are exact in two or more moves

    // One slot per draw, sized up front: threads write to different elements and need no lock, and
    // a slot left empty marks a draw that made no entry.
    std::vector<std::optional<Entry>> made(kDraws);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        solver::Solver s;
        // fetch_add hands each index to exactly one thread, so slow puzzles do not hold up a fixed
        // share of the work.
        for (std::size_t i; (i = next.fetch_add(1)) < kDraws;)
            made[i] = makeEntry(solver::drawPuzzle(kGeneratorSeed, i), s);
    };
    std::vector<std::thread> pool;
    // At least one worker starts, even when `threads` is 0.
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();

    std::vector<Entry> all;
    std::set<std::vector<std::int32_t>> seenPuzzles;
    for (auto& m : made) {
        if (!m || all.size() >= kPool) continue;
        std::vector<std::int32_t> key(m->puzzle.numbers.begin(), m->puzzle.numbers.end());
        // Sorting makes the same six numbers in another order count as a repeat. The target is
        // appended afterwards so it stays last and cannot be mistaken for one of the numbers.
        std::sort(key.begin(), key.end());
        key.push_back(m->puzzle.target);
        if (!seenPuzzles.insert(key).second) continue;
        all.push_back(std::move(*m));
    }
    if (all.size() < kPool) {
        log << "error: only " << all.size() << " usable puzzles in " << kDraws << " draws\n";
        return false;
    }
    // Every fifth candidate (in draw order) serves practice, the rest the level path.
    std::vector<Entry> practice, levels;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The pool holds 3720 entries, 744 of them at multiples of 5. Practice is full after 720,
        // and the other 24 join the 2976 remaining entries to fill the level pool to exactly 3000.
        if (i % 5 == 0 && practice.size() < kPoolPractice)
            practice.push_back(std::move(all[i]));
        else if (levels.size() < kPoolLevels)
            levels.push_back(std::move(all[i]));
    }
    auto byScore = [](const Entry& a, const Entry& b) { return a.measure.score < b.measure.score; };
    // Entries with equal scores keep their draw order, so the selection below is fully determined.
    std::stable_sort(practice.begin(), practice.end(), byScore);
    std::stable_sort(levels.begin(), levels.end(), byScore);

    std::map<int, std::vector<Entry>> files;
    // Practice tiers are the lower, middle and upper third of the practice pool by score; the
    // three files of a tier take turns over 60 positions spread across their third.
    for (int tier = 0; tier < 3; ++tier) {
        const std::size_t third = practice.size() / 3;
        const auto pos = spread(tier * third, (tier + 1) * third, 3 * kEntriesPerFile);
        // A third holds 240 entries, so the positions are 2, 6, 10, 14 and so on. In the easy tier
        // they go to files 1, 2, 3, 1 in turn, giving each file 20 entries of similar spread.
        for (std::size_t j = 0; j < pos.size(); ++j)
            files[tier * 3 + 1 + static_cast<int>(j % 3)].push_back(practice[pos[j]]);
    }
    // Level L takes its entries from the L-th of 50 consecutive score windows.
    const std::size_t window = levels.size() / kLevels;
    for (int L = 1; L <= kLevels; ++L) {
        const auto b = static_cast<std::size_t>(L - 1) * window;
        for (std::size_t p : spread(b, b + window, kEntriesPerFile)) files[10 + L].push_back(levels[p]);
    }

    namespace fs = std::filesystem;
    std::error_code ec;
    // Also creates outDir itself, which levels.json needs at the end. Directories that already
    // exist are not an error.
    fs::create_directories(fs::path(outDir) / "text", ec);
    if (ec) {
        log << "error: cannot create " << (fs::path(outDir) / "text").string() << ": " << ec.message() << "\n";
        return false;
    }
    char line[160];
    log << "file  tier     entries  moves  solutions(median)  largest(mean)  score(mean, min-max)\n";
    for (auto& [number, entries] : files) {
        // The game draws among the first ten entries: shuffle so they stand for the whole file.
        shuffle(entries, kGeneratorSeed + static_cast<std::uint64_t>(number));
        if (!writeFile(fs::path(outDir) / "text" / (std::to_string(number) + ".json"), puzzleFileJson(entries), log))
            return false;
        double moves = 0, largest = 0, score = 0, lo = 1e9, hi = 0;
        std::vector<std::size_t> sols;
        for (const auto& e : entries) {
            moves += e.measure.moves;
            largest += e.measure.largest;
            score += e.measure.score;
            lo = std::min(lo, e.measure.score);
            hi = std::max(hi, e.measure.score);
            sols.push_back(e.measure.solutions);
        }
        std::sort(sols.begin(), sols.end());
        const double n = static_cast<double>(entries.size());
        const char* tier = number <= 3 ? "easy" : number <= 6 ? "normal" : number <= 9 ? "hard" : "level";
        // With 20 entries the median shown is sols[10], the upper of the two middle counts.
        std::snprintf(line, sizeof line, "%4d  %-7s  %7zu  %5.2f  %17zu  %13.0f  %5.1f (%4.1f-%4.1f)\n", number, tier,
                      entries.size(), moves / n, sols[sols.size() / 2], largest / n, score / n, lo, hi);
        log << line;
    }
    // Reached only when each puzzle file was written; an earlier failure returns at once and
    // leaves the files already written in place.
    return writeFile(fs::path(outDir) / "levels.json", levelTableJson(levelTable()), log);
}

}  // namespace puzzles
