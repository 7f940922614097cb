// The leaderboard index against a plainly sorted model, under a seeded mix of operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "server/Leaderboards.hpp"
#include "server/RankIndex.hpp"

namespace {

using server::RankIndex;
using server::RankKey;

std::vector<RankIndex::Member> modelOrder(const std::map<RankIndex::Member, RankKey>& model) {
  std::vector<std::pair<RankKey, RankIndex::Member>> v;
  for (auto& [m, k] : model) v.push_back({k, m});
  std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
    if (a.first.primary != b.first.primary) return a.first.primary > b.first.primary;
    if (a.first.secondary != b.first.secondary) return a.first.secondary > b.first.secondary;
    return a.first.seq < b.first.seq;
  });
  std::vector<RankIndex::Member> out;
  for (auto& p : v) out.push_back(p.second);
  return out;
}

TEST(RankIndex, MatchesASortedModel) {
  for (unsigned seed : {1u, 7u, 2025u}) {
    std::mt19937 rng(seed);
    RankIndex index;
    std::map<RankIndex::Member, RankKey> model;
    std::uint64_t seq = 1;
    for (int step = 0; step < 4000; ++step) {
      RankIndex::Member m = rng() % 300;
      int op = static_cast<int>(rng() % 10);
      if (op < 7) {
        // few distinct scores, so ties are common
        RankKey k{static_cast<std::int64_t>(rng() % 20) - 5, static_cast<std::int64_t>(rng() % 3), seq++};
        index.set(m, k);
        model[m] = k;
      } else if (op < 9) {
        EXPECT_EQ(index.erase(m), model.erase(m) == 1);
      } else {
        index.set(m, model.count(m) ? model[m] : RankKey{1, 1, seq++});  // same key again: no change
        if (!model.count(m)) model[m] = *index.key(m);
      }
      if (step % 97 == 0) {
        auto order = modelOrder(model);
        ASSERT_EQ(index.size(), order.size());
        std::vector<RankIndex::Member> top;
        index.top(order.size(), top);
        ASSERT_EQ(top, order) << "seed " << seed << " step " << step;
        for (std::size_t i = 0; i < order.size(); ++i)
          ASSERT_EQ(index.rank(order[i]), i + 1) << "seed " << seed << " step " << step;
        index.top(10, top);
        EXPECT_EQ(top.size(), std::min<std::size_t>(10, order.size()));
      }
    }
    EXPECT_EQ(index.rank(100000), 0u) << "a member not in the index has no rank";
  }
}

TEST(Leaderboards, BestBoardsKeepTheBetterScoreAndItsPlace) {
  server::Leaderboards boards;
  EXPECT_TRUE(boards.submit("5soru", 0, "u_a", {{"p", std::int64_t{50}}}));
  EXPECT_TRUE(boards.submit("5soru", 1, "u_b", {{"p", std::int64_t{50}}}));
  EXPECT_FALSE(boards.submit("5soru", 0, "u_a", {{"p", std::int64_t{50}}})) << "an equal score writes nothing";
  EXPECT_FALSE(boards.submit("5soru", 0, "u_a", {{"p", std::int64_t{10}}})) << "a worse score writes nothing";
  EXPECT_EQ(boards.entry("5soru", 0)->rank, 1u) << "a repeated equal score keeps the earlier place";
  EXPECT_TRUE(boards.submit("5soru", 1, "u_b", {{"p", std::int64_t{51}}}));
  EXPECT_EQ(boards.entry("5soru", 1)->rank, 1u);
  EXPECT_FALSE(boards.submit("nosuch", 0, "u_a", {{"p", std::int64_t{1}}}));
}

TEST(Leaderboards, DistanceBoardRanksSmallestNonZeroFirst) {
  server::Leaderboards boards;
  (void)boards.submit("chalP", 0, "u_a", {{"p", std::int64_t{0}}});
  (void)boards.submit("chalP", 1, "u_b", {{"p", std::int64_t{7}}});
  (void)boards.submit("chalP", 2, "u_c", {{"p", std::int64_t{2}}});
  auto top = boards.top("chalP", 3);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].member, 2u);
  EXPECT_EQ(top[1].member, 1u);
  EXPECT_EQ(top[2].member, 0u);
}

TEST(Leaderboards, ShortCodesAndDayPartitions) {
  struct Case {
    const char* code;
    bool known;
  };
  for (const Case& c : std::vector<Case>{{"en", true}, {"day.day.20251222", true}, {"day.day.2025122", false},
                                          {"day.day.2025122x", false}, {"day.day.", false}, {"EN", false},
                                          {"onlinePlayers", true}, {"msgled", true}, {"", false}})
    EXPECT_EQ(server::Leaderboards::known(c.code), c.known) << c.code;
  EXPECT_EQ(server::dayBoardCode(0), "day.day.19700101");
  EXPECT_EQ(server::dayBoardCode(20444), "day.day.20251222");
  EXPECT_EQ(server::dayBoardCode(11016), "day.day.20000229");
}

}  // namespace
