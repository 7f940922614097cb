// The leaderboard index against a plainly sorted model, under a seeded mix of operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <unordered_map>

#include "server/core/Leaderboards.hpp"
#include "server/core/RankIndex.hpp"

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

// The index's order written out plainly, with the member number deciding between equal keys.
struct RefEntry {
    RankKey key;
    RankIndex::Member member;
};
bool refBefore(const RefEntry& a, const RefEntry& b) {
    if (a.key.primary != b.key.primary) return a.key.primary > b.key.primary;
    if (a.key.secondary != b.key.secondary) return a.key.secondary > b.key.secondary;
    if (a.key.seq != b.key.seq) return a.key.seq < b.key.seq;
    return a.member < b.member;
}

struct Reference {
    std::set<RefEntry, decltype(&refBefore)> order{&refBefore};
    std::unordered_map<RankIndex::Member, RankKey> keys;

    void set(RankIndex::Member m, RankKey k) {
        erase(m);
        keys[m] = k;
        order.insert(RefEntry{k, m});
    }
    bool erase(RankIndex::Member m) {
        auto it = keys.find(m);
        if (it == keys.end()) return false;
        order.erase(RefEntry{it->second, m});
        keys.erase(it);
        return true;
    }
};

// Every rank, every entry at a rank, and top-N at the node-size boundaries.
void expectSame(const RankIndex& index, const Reference& ref, const std::string& where) {
    ASSERT_EQ(index.size(), ref.order.size()) << where;
    std::vector<RankIndex::Member> expected;
    for (const RefEntry& e : ref.order) expected.push_back(e.member);
    std::vector<RankIndex::Member> top;
    index.top(expected.size() + 3, top);
    ASSERT_EQ(top, expected) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(index.rank(expected[i]), i + 1) << where << " member " << expected[i];
        ASSERT_EQ(index.at(i + 1), expected[i]) << where << " rank " << i + 1;
        ASSERT_NE(index.key(expected[i]), nullptr) << where;
        ASSERT_EQ(*index.key(expected[i]), ref.keys.at(expected[i])) << where;
    }
    EXPECT_EQ(index.at(0), std::nullopt) << where;
    EXPECT_EQ(index.at(expected.size() + 1), std::nullopt) << where;
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{10}, std::size_t{63}, std::size_t{64},
                          std::size_t{65}, std::size_t{100}}) {
        index.top(n, top);
        std::size_t k = std::min(n, expected.size());
        ASSERT_EQ(top, std::vector<RankIndex::Member>(expected.begin(), expected.begin() + static_cast<long>(k)))
            << where << " top " << n;
    }
}

// Keys of several shapes: crowded ties, the extremes of the range, and small moves of a
// member's current key up or down.
struct KeyMaker {
    std::mt19937_64 rng;
    std::uint64_t seq = 1;
    bool wide = true;  // false: primaries and secondaries stay within 32 bits
    RankKey make(const RankKey* current, const Reference& ref) {
        constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
        const std::int64_t kMin = wide ? std::numeric_limits<std::int64_t>::min() : kMin32;
        const std::int64_t kMax = wide ? std::numeric_limits<std::int64_t>::max() : kMax32;
        switch (rng() % 6) {
            case 0:
            case 1:  // crowded: few scores, so entries tie on primary and often on secondary
                return RankKey{static_cast<std::int64_t>(rng() % 8) - 3, static_cast<std::int64_t>(rng() % 3), seq++};
            case 2: {  // anywhere, extremes included
                const std::int64_t kEdges[] = {kMin, kMin + 1, kMin32, -1, 0, 1, kMax32, kMax - 1, kMax};
                auto pick = [&] {
                    auto any = static_cast<std::int64_t>(rng());
                    return rng() % 4 == 0 ? kEdges[rng() % 9] : wide ? any : static_cast<std::int32_t>(any);
                };
                return RankKey{pick(), pick(), rng() % 3 == 0 ? std::uint64_t{0} : seq++};
            }
            case 3:
            case 4:  // the member's own score nudged up or down, or an equal score reached later
                if (current) {
                    std::int64_t delta = static_cast<std::int64_t>(rng() % 5) - 2;
                    std::int64_t p = current->primary;
                    if ((delta > 0 && p <= kMax - delta) || (delta < 0 && p >= kMin - delta)) p += delta;
                    return RankKey{p, current->secondary, seq++};
                }
                return RankKey{0, 0, seq++};
            default:  // exactly another member's key: only the member number tells them apart
                if (!ref.order.empty()) {
                    auto it = ref.order.begin();
                    std::advance(it, static_cast<long>(rng() % std::min<std::size_t>(ref.order.size(), 50)));
                    return it->key;
                }
                return RankKey{5, 5, 5};
        }
    }
};

TEST(RankIndex, AgreesWithAReferenceOnSmallBoards) {
    for (unsigned seed : {3u, 11u, 2026u, 77777u}) {
        KeyMaker keys{std::mt19937_64(seed)};
        std::mt19937_64 rng(seed * 31 + 1);
        RankIndex index;
        Reference ref;
        // grow past one leaf and a few splits, churn, drain to empty (merges and the root folding
        // back into a leaf), then grow again on the emptied index
        struct Phase {
            int steps;
            int insertWeight, updateWeight, eraseWeight;
        };
        int step = 0;
        // keys within 32 bits until the churn, which brings wider ones into a full index
        keys.wide = false;
        for (Phase phase : {Phase{1500, 6, 3, 1}, Phase{1500, 1, 8, 1}, Phase{2500, 0, 1, 4}, Phase{800, 6, 3, 1}}) {
            if (phase.updateWeight == 8) keys.wide = true;
            for (int i = 0; i < phase.steps; ++i, ++step) {
                int total = phase.insertWeight + phase.updateWeight + phase.eraseWeight;
                int op = static_cast<int>(rng() % static_cast<unsigned>(total));
                std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
                if (op < phase.insertWeight || ref.keys.empty()) {
                    auto m = static_cast<RankIndex::Member>(rng() % 4000);
                    if (rng() % 50 == 0)
                        m = std::numeric_limits<RankIndex::Member>::max() - static_cast<RankIndex::Member>(rng() % 2);
                    RankKey k = keys.make(index.key(m), ref);
                    index.set(m, k);
                    ref.set(m, k);
                } else {
                    auto it = ref.order.begin();
                    std::advance(it, static_cast<long>(rng() % ref.order.size()));
                    RankIndex::Member m = it->member;
                    if (op < phase.insertWeight + phase.updateWeight) {
                        RankKey k =
                            rng() % 10 == 0 ? ref.keys.at(m) : keys.make(index.key(m), ref);  // same key: no change
                        index.set(m, k);
                        ref.set(m, k);
                    } else {
                        ASSERT_TRUE(index.erase(m)) << where;
                        ref.erase(m);
                        ASSERT_FALSE(index.erase(m)) << where;
                        ASSERT_EQ(index.rank(m), 0u) << where;
                        ASSERT_EQ(index.key(m), nullptr) << where;
                    }
                }
                if (step % 40 == 0) expectSame(index, ref, where);
                if (testing::Test::HasFatalFailure()) return;
            }
            expectSame(index, ref, "seed " + std::to_string(seed) + " end of phase at " + std::to_string(step));
        }
    }
}

TEST(RankIndex, AgreesWithAReferenceOnALargeBoard) {
    KeyMaker keys{std::mt19937_64(99)};
    std::mt19937_64 rng(100);
    RankIndex index;
    Reference ref;
    RankIndex::Member next = 0;
    auto add = [&](RankKey k) {
        index.set(next, k);
        ref.set(next++, k);
    };
    auto removeInRandomOrder = [&](std::size_t from, std::size_t to) {
        std::vector<RankIndex::Member> order;
        index.top(to, order);
        order.erase(order.begin(), order.begin() + static_cast<long>(from));
        std::shuffle(order.begin(), order.end(), rng);
        for (RankIndex::Member m : order) {
            ASSERT_TRUE(index.erase(m));
            ref.erase(m);
        }
    };
    // Entries arriving in rank order leave every node but the last ones half full: three inner
    // levels come soonest, and the root's second child then grows well past half.
    while (index.levels() < 3) add(RankKey{-static_cast<std::int64_t>(next / 3), 0, keys.seq++});
    for (int i = 0; i < 20 * 1024; ++i) add(RankKey{-static_cast<std::int64_t>(next / 3), 0, keys.seq++});
    expectSame(index, ref, "filled in rank order");
    // emptying most of the first child makes it take children from its full neighbour, on every level
    removeInRandomOrder(0, 28000);
    expectSame(index, ref, "after removing the leading ranks");
    // entries scattered over the whole range, so that nodes hold anything from a quarter to all
    // they can, and members moving anywhere
    auto span = static_cast<std::int64_t>(next / 3);
    for (int i = 0; i < 20000; ++i)
        add(RankKey{-static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(span)), 0, keys.seq++});
    expectSame(index, ref, "after scattered entries");
    add(RankKey{std::int64_t{1} << 40, 0, keys.seq++});  // wider than 32 bits, into three levels
    add(RankKey{-(std::int64_t{1} << 40), std::numeric_limits<std::int64_t>::min(), keys.seq++});
    for (int i = 0; i < 10000; ++i) {
        auto m = static_cast<RankIndex::Member>(rng() % next);
        RankKey k = keys.make(index.key(m), ref);
        index.set(m, k);
        ref.set(m, k);
    }
    expectSame(index, ref, "after wide keys and moves");
    // blocks of ranks removed in random order: nodes at a block's edges merge with a neighbour
    // or, when it is full enough, take some of its entries
    for (std::size_t block = 0; block < 4; ++block) {
        std::size_t from = block * 12000;
        removeInRandomOrder(from, from + 5000 + block * 500);
    }
    expectSame(index, ref, "after removing blocks");
    std::vector<RankIndex::Member> rest;
    index.top(index.size(), rest);
    std::shuffle(rest.begin(), rest.end(), rng);
    for (RankIndex::Member m : rest) {
        if (ref.keys.size() <= 300) break;
        ASSERT_TRUE(index.erase(m));
        ref.erase(m);
    }
    EXPECT_LE(index.levels(), 1);
    expectSame(index, ref, "after draining");
}

TEST(RankIndex, MovesLeaveAnEmptyUsableIndex) {
    RankIndex a;
    for (RankIndex::Member m = 0; m < 1000; ++m) a.set(m, RankKey{static_cast<std::int64_t>(m % 97), 0, m + 1});
    RankIndex b(std::move(a));
    EXPECT_EQ(b.size(), 1000u);
    EXPECT_EQ(b.rank(96), 1u);
    EXPECT_EQ(a.size(), 0u);  // the moved-from index is empty and usable
    EXPECT_EQ(a.rank(96), 0u);
    a.set(7, RankKey{1, 0, 1});
    EXPECT_EQ(a.rank(7), 1u);
    a = std::move(b);
    EXPECT_EQ(a.size(), 1000u);
    std::uint64_t ahead = 0;  // member 7 scores 7 and is the first to: behind every higher score only
    for (RankIndex::Member m = 0; m < 1000; ++m) ahead += m % 97 > 7;
    EXPECT_EQ(a.rank(7), ahead + 1);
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

// Boards of both directions and both keeping rules against a model that orders by the board's
// own rule and, between equal scores, by when the score was reached; a restart that reloads the
// written records in any order rebuilds the same boards.
TEST(Leaderboards, RandomSubmissionsMatchAModelAndSurviveAReload) {
    struct Board {
        const char* code;
        bool best;      // keeps the better score, else the latest
        bool distance;  // smallest non-zero first, else highest first
        bool twoKeys;   // "lvl" then "levelPuan"
    };
    for (Board board : {Board{"5soru", true, false, false}, Board{"chalP", false, true, false},
                        Board{"levelLed", false, false, true}, Board{"dp", false, false, false}}) {
        server::Leaderboards boards;
        std::mt19937 rng(5);
        struct Model {
            std::int64_t a, b;
            int since;
        };
        std::map<RankIndex::Member, Model> model;
        std::map<RankIndex::Member, server::EntryRecord> written;
        // true when x ranks ahead of y on score alone
        auto better = [&](std::int64_t xa, std::int64_t xb, std::int64_t ya, std::int64_t yb) {
            if (board.distance) return xa != ya && (ya == 0 || (xa != 0 && xa < ya));
            return xa != ya ? xa > ya : xb > yb;
        };
        for (int step = 0; step < 3000; ++step) {
            auto m = static_cast<RankIndex::Member>(rng() % 400);
            std::int64_t a = rng() % 12, b = board.twoKeys ? rng() % 3 : 0;
            server::Values values =
                board.twoKeys ? server::Values{{"lvl", a}, {"levelPuan", b}} : server::Values{{"p", a}};
            auto record = boards.submit(board.code, m, "u" + std::to_string(m), values);
            auto it = model.find(m);
            bool replaces = it == model.end() || (board.best ? better(a, b, it->second.a, it->second.b)
                                                             : (a != it->second.a || b != it->second.b));
            ASSERT_EQ(record.has_value(), replaces) << board.code << " step " << step;
            if (replaces) {
                model[m] = Model{a, b, step};
                written[m] = *record;
            }
        }
        std::vector<RankIndex::Member> expected;
        for (auto& [m, e] : model) expected.push_back(m);
        std::sort(expected.begin(), expected.end(), [&](RankIndex::Member x, RankIndex::Member y) {
            const Model& mx = model.at(x);
            const Model& my = model.at(y);
            if (better(mx.a, mx.b, my.a, my.b)) return true;
            if (better(my.a, my.b, mx.a, mx.b)) return false;
            return mx.since < my.since;
        });
        auto members = [](const std::vector<server::RankedEntry>& entries) {
            std::vector<RankIndex::Member> out;
            for (const auto& e : entries) out.push_back(e.member);
            return out;
        };
        ASSERT_EQ(members(boards.top(board.code, expected.size())), expected) << board.code;

        std::vector<server::EntryRecord> records;
        for (auto& [m, r] : written) records.push_back(r);
        std::shuffle(records.begin(), records.end(), rng);
        server::Leaderboards reloaded;
        for (const auto& r : records)
            ASSERT_TRUE(reloaded.restore(r, static_cast<RankIndex::Member>(std::stoul(r.userId.substr(1)))));
        EXPECT_EQ(members(reloaded.top(board.code, expected.size())), expected) << board.code << " after reload";
        for (std::size_t i = 0; i < expected.size(); i += 37)
            EXPECT_EQ(reloaded.entry(board.code, expected[i])->rank, i + 1) << board.code;
    }
}

TEST(Leaderboards, ShortCodesAndDayPartitions) {
    struct Case {
        const char* code;
        bool known;
    };
    for (const Case& c : std::vector<Case>{{"en", true},
                                           {"day.day.20251222", true},
                                           {"day.day.2025122", false},
                                           {"day.day.2025122x", false},
                                           {"day.day.", false},
                                           {"EN", false},
                                           {"onlinePlayers", true},
                                           {"msgled", true},
                                           {"", false}})
        EXPECT_EQ(server::Leaderboards::known(c.code), c.known) << c.code;
    EXPECT_EQ(server::dayBoardCode(0), "day.day.19700101");
    EXPECT_EQ(server::dayBoardCode(20444), "day.day.20251222");
    EXPECT_EQ(server::dayBoardCode(11016), "day.day.20000229");
}

}  // namespace
