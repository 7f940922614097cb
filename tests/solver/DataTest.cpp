// The shipped puzzle files and level table: every entry must be playable as shipped.
#include "solver/Solver.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path assets() { return fs::path(TEBRUN_SOURCE_DIR) / "assets"; }

json load(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    EXPECT_TRUE(f) << "missing " << p;
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str(), nullptr, false);
}

std::vector<int> puzzleFiles() {
    std::vector<int> v;
    for (int i = 1; i <= 9; ++i) v.push_back(i);
    for (int i = 11; i <= 60; ++i) v.push_back(i);
    return v;
}

// Removes each value of `used` from `pool`; false if one is missing (a number used twice or
// one that is not a puzzle number).
bool takeAll(std::vector<std::int32_t> pool, const std::vector<std::int32_t>& used) {
    for (auto v : used) {
        auto it = std::find(pool.begin(), pool.end(), v);
        if (it == pool.end()) return false;
        pool.erase(it);
    }
    return true;
}

void checkEntry(const json& e, solver::Solver& fast) {
    ASSERT_TRUE(e.is_object());
    std::vector<std::int32_t> nums;
    for (const char* k : {"r1", "r2", "r3", "r4", "r5", "r6"}) {
        ASSERT_TRUE(e.contains(k) && e[k].is_number_integer()) << k;
        nums.push_back(e[k].get<std::int32_t>());
    }
    ASSERT_TRUE(e.contains("rMain") && e["rMain"].is_number_integer());
    const auto target = e["rMain"].get<std::int32_t>();
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(nums[i] >= 1 && nums[i] <= 9) << nums[i];
    EXPECT_TRUE(nums[5] >= 20 && nums[5] <= 98) << nums[5];
    EXPECT_TRUE(target >= 110 && target <= 999) << target;

    // The solution lines, replayed on the board from the six numbers, end on the target.
    std::vector<solver::Move> moves;
    bool ended = false;
    for (const char* k : {"s1", "s2", "s3", "s4", "s5"}) {
        ASSERT_TRUE(e.contains(k) && e[k].is_string()) << k;
        const auto line = e[k].get<std::string>();
        if (line.empty()) {
            ended = true;
            continue;
        }
        EXPECT_FALSE(ended) << "a move after an empty line: " << line;
        auto m = solver::parseMove(line);
        ASSERT_TRUE(m) << "not a move line: \"" << line << '"';
        moves.push_back(*m);
    }
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(solver::replayMoves(nums, moves, solver::Rules::board), target);
    // ... and it is a shortest solution.
    auto best = fast.solve(nums, target, {solver::Rules::board, false, false});
    ASSERT_TRUE(best && best->exact);
    EXPECT_EQ(best->moves.size(), 0u);  // moves not asked for
    auto withMoves = fast.solve(nums, target, {solver::Rules::board, false, true});
    EXPECT_EQ(withMoves->moves.size(), moves.size());

    // Four answer choices on the puzzle's numbers: the first reaches the target, the others
    // are valid calculations that do not.
    ASSERT_TRUE(e.contains("jawaban") && e["jawaban"].is_array());
    const auto& jw = e["jawaban"];
    ASSERT_EQ(jw.size(), 4u);
    std::set<std::string> texts;
    for (std::size_t i = 0; i < jw.size(); ++i) {
        ASSERT_TRUE(jw[i].is_string());
        const auto text = jw[i].get<std::string>();
        texts.insert(text);
        std::vector<std::int32_t> used;
        const auto v = solver::evaluateExpression(text, solver::Rules::board, &used);
        ASSERT_TRUE(v) << "not a calculation: \"" << text << '"';
        EXPECT_TRUE(takeAll(nums, used)) << text;
        if (i == 0)
            EXPECT_EQ(*v, target) << text;
        else
            EXPECT_NE(*v, target) << text;
    }
    EXPECT_EQ(texts.size(), 4u) << "repeated choice";
}

TEST(PuzzleData, EveryEntryIsPlayable) {
    solver::Solver fast;
    for (int n : puzzleFiles()) {
        SCOPED_TRACE("puzzle file " + std::to_string(n));
        const json doc = load(assets() / "text" / (std::to_string(n) + ".json"));
        ASSERT_FALSE(doc.is_discarded()) << "not JSON";
        ASSERT_TRUE(doc.is_object() && doc.contains("data") && doc["data"].is_array());
        const auto& data = doc["data"];
        EXPECT_GE(data.size(), 20u);
        std::set<std::string> distinct;
        for (std::size_t i = 0; i < data.size(); ++i) {
            SCOPED_TRACE("entry " + std::to_string(i));
            checkEntry(data[i], fast);
            distinct.insert(data[i].dump());
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(distinct.size(), data.size()) << "repeated entry";
    }
}

}  // namespace
