#include "solver/Solver.hpp"

#include "solver/FullSearch.hpp"
#include "solver/Partners.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace solver {

using detail::bySize;
using detail::distanceTo;
using detail::findPartner;
using detail::RangeLookup;

std::optional<std::int32_t> applyRules(Rules rules, Op op, std::int32_t a, std::int32_t b) {
    if (rules == Rules::board) return apply(op, a, b);
    const std::int64_t x = a, y = b;
    std::int64_t r = 0;
    switch (op) {
        case Op::add:
            r = x + y;
            break;
        case Op::sub:
            r = x - y;
            break;
        case Op::mul:
            r = x * y;
            break;
        case Op::div:
            if (y == 0 || x % y != 0) return std::nullopt;
            r = x / y;
            break;
    }
    if (r < 0 || r > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

// ---------------------------------------------------------------------------------------------
// Trees

namespace {

void collectMoves(const Tree& t, int i, std::vector<Move>& out) {
    const Node& n = t[static_cast<std::size_t>(i)];
    if (n.leaf()) return;
    collectMoves(t, n.left, out);
    collectMoves(t, n.right, out);
    out.push_back(
        {t[static_cast<std::size_t>(n.left)].value, n.op, t[static_cast<std::size_t>(n.right)].value, n.value});
}

void writeExpr(const Tree& t, int i, bool nested, std::string& out) {
    const Node& n = t[static_cast<std::size_t>(i)];
    if (n.leaf()) {
        out += std::to_string(n.value);
        return;
    }
    if (nested) out += '(';
    writeExpr(t, n.left, true, out);
    out += ' ';
    out += sign(n.op);
    out += ' ';
    writeExpr(t, n.right, true, out);
    if (nested) out += ')';
}

bool evalNode(Tree& t, int i, Rules rules) {
    Node& n = t[static_cast<std::size_t>(i)];
    if (n.leaf()) return true;
    if (!evalNode(t, n.left, rules) || !evalNode(t, n.right, rules)) return false;
    auto r =
        applyRules(rules, n.op, t[static_cast<std::size_t>(n.left)].value, t[static_cast<std::size_t>(n.right)].value);
    if (!r) return false;
    t[static_cast<std::size_t>(i)].value = *r;
    return true;
}

}  // namespace

std::vector<Move> movesOf(const Tree& tree) {
    std::vector<Move> out;
    if (!tree.empty()) collectMoves(tree, static_cast<int>(tree.size()) - 1, out);
    return out;
}

bool evaluateTree(Tree& tree, Rules rules) {
    return tree.empty() ? false : evalNode(tree, static_cast<int>(tree.size()) - 1, rules);
}

std::string expressionText(const Tree& tree) {
    std::string out;
    if (!tree.empty()) writeExpr(tree, static_cast<int>(tree.size()) - 1, false, out);
    return out;
}

namespace {

struct ExprParser {
    std::string_view s;
    Rules rules;
    std::vector<std::int32_t>* used;

    bool eat(char c) {
        if (s.empty() || s[0] != c) return false;
        s.remove_prefix(1);
        return true;
    }
    std::optional<std::int32_t> number() {
        std::int32_t v = 0;
        if (s.empty() || !(s[0] == '-' || (s[0] >= '0' && s[0] <= '9'))) return std::nullopt;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc{}) return std::nullopt;
        s.remove_prefix(static_cast<std::size_t>(p - s.data()));
        if (used) used->push_back(v);
        return v;
    }
    std::optional<std::int32_t> operand() {
        if (eat('(')) {
            auto v = binary(true);
            if (!v || !eat(')')) return std::nullopt;
            return v;
        }
        return number();
    }
    // operand [" " sign " " operand]; inside parentheses the operation is required.
    std::optional<std::int32_t> binary(bool required) {
        auto a = operand();
        if (!a) return std::nullopt;
        if (s.empty() || s[0] == ')') {
            if (required) return std::nullopt;
            return a;
        }
        if (!eat(' ') || s.empty()) return std::nullopt;
        auto op = opFromSign(s.substr(0, 1));
        if (!op) return std::nullopt;
        s.remove_prefix(1);
        if (!eat(' ')) return std::nullopt;
        auto b = operand();
        if (!b) return std::nullopt;
        return applyRules(rules, *op, *a, *b);
    }
};

}  // namespace

std::optional<std::int32_t> evaluateExpression(std::string_view text, Rules rules, std::vector<std::int32_t>* used) {
    if (used) used->clear();
    ExprParser p{text, rules, used};
    auto v = p.binary(false);
    if (!v || !p.s.empty()) return std::nullopt;
    return v;
}

std::optional<std::int32_t> replayMoves(std::span<const std::int32_t> numbers, std::span<const Move> moves,
                                        Rules rules) {
    std::vector<std::int32_t> pool(numbers.begin(), numbers.end());
    auto take = [&pool](std::int32_t v) {
        auto it = std::find(pool.begin(), pool.end(), v);
        if (it == pool.end()) return false;
        pool.erase(it);
        return true;
    };
    std::optional<std::int32_t> last;
    for (const Move& m : moves) {
        if (!take(m.a) || !take(m.b)) return std::nullopt;
        auto r = applyRules(rules, m.op, m.a, m.b);
        if (!r || *r != m.result) return std::nullopt;
        pool.push_back(*r);
        last = *r;
    }
    return last;
}

// ---------------------------------------------------------------------------------------------
// Shared helpers

namespace {

// Ranking of candidates for the closest value: distance, then numbers used, then value.
struct Rank {
    std::int64_t dist = INT64_MAX;
    int count = 0;
    std::int32_t value = 0;
    bool better(std::int64_t d, int c, std::int32_t v) const {
        if (d != dist) return d < dist;
        if (c != count) return c < count;
        return v < value;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Plain exhaustive search

std::optional<PlainResult> solvePlain(std::span<const std::int32_t> numbers, std::int32_t target, Rules rules) {
    const std::size_t n = numbers.size();
    if (n == 0 || n > kMaxNumbers) return std::nullopt;
    const unsigned full = (1u << n) - 1;
    std::vector<std::vector<std::int32_t>> V(full + 1);
    for (unsigned S = 1; S <= full; ++S) {
        auto& out = V[S];
        if (std::popcount(S) == 1) {
            out.push_back(numbers[static_cast<std::size_t>(std::countr_zero(S))]);
            continue;
        }
        for (unsigned A = (S - 1) & S; A; A = (A - 1) & S) {
            const unsigned B = S ^ A;
            for (std::int32_t a : V[A])
                for (std::int32_t b : V[B])
                    for (Op op : kOps)
                        if (auto r = applyRules(rules, op, a, b)) out.push_back(*r);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    PlainResult res;
    Rank best;
    for (unsigned S = 1; S <= full; ++S) {
        const int c = std::popcount(S);
        for (std::int32_t v : V[S]) {
            res.reachable.push_back(v);
            const auto d = distanceTo(v, target);
            if (best.better(d, c, v)) best = {d, c, v};
        }
    }
    std::sort(res.reachable.begin(), res.reachable.end());
    res.reachable.erase(std::unique(res.reachable.begin(), res.reachable.end()), res.reachable.end());
    res.closest = best.value;
    res.distance = best.dist;
    res.exact = best.dist == 0;
    res.minMoves = best.count - 1;
    return res;
}

// ---------------------------------------------------------------------------------------------
// Fast solver
//
// Values are kept per subset of the numbers, but each subset keeps only the values that none
// of its proper parts reaches already: anything built from a value that a smaller part reaches
// can be built from that part instead, so the union of reachable values stays the same while
// the sets shrink several-fold. It also means the first subset (by size) holding a value is
// the one with the fewest numbers, i.e. the shortest chain. Subsets with the same multiset of
// numbers share one set. 0 and moves by 1 are left out when all numbers are positive: they
// give back a value a part already has. The whole set of numbers is not stored at all: its
// values go straight into the reachable bitmap.

namespace {

constexpr std::uint32_t kDense = 1u << 23;  // values below this live in bitmaps
constexpr std::uint8_t kLeaf = 4;           // kind of a puzzle number
constexpr std::uint8_t kAdd = 0, kSub = 1, kMul = 2, kDiv = 3;

// What a move's result is for, by level:
//   keep  a part of the numbers: kept in the subset's set unless a part has it already;
//   best  the whole set, closest value wanted at once (no reachable set asked for);
//   mark  the whole set with the reachable set asked for: only marked, the closest value is
//         read off the finished set afterwards (it needs no test per move);
//   find  the whole set again, only when that closest value needs all the numbers: the first
//         move giving it, the one `best` would have kept.
enum class Mode : std::uint8_t { keep, best, mark, find };

struct Prov {
    std::uint8_t first = 0, second = 0;  // subsets holding the two operands
    Op op = Op::add;
    std::uint32_t i1 = 0, i2 = 0;  // their positions in those subsets' sets
};

// Reached values. Small ones go straight into a bitmap that stays in the first-level cache;
// larger ones are appended to buckets by range and deduplicated once at the end, so the hot
// loop writes memory in order instead of hitting a large bitmap at random.
class ReachSet {
public:
    static constexpr std::uint32_t kSmall = 1u << 15;
    static constexpr std::uint32_t kBucketShift = 15;
    static constexpr std::uint32_t kBuckets = kDense >> kBucketShift;  // 256
    static constexpr std::uint32_t kBucketCap = 2048;

    ReachSet() : small_(kSmall / 64), buckets_(kBuckets * kBucketCap), counts_(kBuckets), scratch_(kSmall / 64) {}

    void add(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        if (u < kSmall) {
            small_[u >> 6] |= 1ull << (u & 63);
            return;
        }
        if (u < kDense) {
            const std::uint32_t b = u >> kBucketShift;
            std::uint32_t& c = counts_[b];
            if (c < kBucketCap) {
                buckets_[b * kBucketCap + c++] = u;
                return;
            }
        }
        overflow_.push_back(v);  // only pathological inputs get here
    }

    // Adds u when ok. Most values are small, and a move that does not apply leaves the bitmap
    // as it is without a branch on `ok`, which follows the operands and is not predictable.
    __attribute__((always_inline)) void addIf(bool ok, std::uint32_t u) {
        u = ok ? u : 0;
        if (u < kSmall) {
            small_[u >> 6] |= static_cast<std::uint64_t>(ok) << (u & 63);
            return;
        }
        add(static_cast<std::int32_t>(u));
    }

    // Appends every value, ascending and once each, and empties the set.
    void drain(std::vector<std::int32_t>& out) {
        for (std::size_t i = 0; i < small_.size(); ++i) {
            std::uint64_t bits = small_[i];
            small_[i] = 0;
            while (bits) {
                out.push_back(static_cast<std::int32_t>(i * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
                bits &= bits - 1;
            }
        }
        for (std::uint32_t b = 0; b < kBuckets; ++b) {
            const std::uint32_t c = counts_[b];
            if (!c) continue;
            counts_[b] = 0;
            const std::size_t first = out.size();
            const std::uint32_t* vs = &buckets_[b * kBucketCap];
            for (std::uint32_t k = 0; k < c; ++k) {
                const std::uint32_t off = vs[k] & (kSmall - 1);
                std::uint64_t& word = scratch_[off >> 6];
                const std::uint64_t bit = 1ull << (off & 63);
                if (word & bit) continue;
                word |= bit;
                out.push_back(static_cast<std::int32_t>(vs[k]));
            }
            for (std::uint32_t k = 0; k < c; ++k) scratch_[(vs[k] & (kSmall - 1)) >> 6] = 0;
            std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
        }
        if (!overflow_.empty()) {
            const std::size_t mid = out.size();
            out.insert(out.end(), overflow_.begin(), overflow_.end());
            overflow_.clear();
            std::sort(out.begin() + static_cast<std::ptrdiff_t>(mid), out.end());
            std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(mid), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
    }

    void clear() {
        std::fill(small_.begin(), small_.end(), 0);
        std::fill(counts_.begin(), counts_.end(), 0);
        overflow_.clear();
    }

private:
    std::vector<std::uint64_t> small_;
    std::vector<std::uint32_t> buckets_;
    std::vector<std::uint32_t> counts_;
    std::vector<std::uint64_t> scratch_;
    std::vector<std::int32_t> overflow_;
};

}  // namespace

struct Solver::Work {
    std::vector<std::uint64_t> seen = std::vector<std::uint64_t>(kDense / 64);
    ReachSet reach;
    std::array<std::vector<std::int32_t>, 64> vals;
    std::array<std::vector<Prov>, 64> prov;
    std::array<std::vector<double>, 64> inv;         // 1 / value, for the quotient
    std::array<std::vector<std::uint8_t>, 64> kind;  // the move that made the value, kLeaf for a number
    std::vector<std::int32_t> bigSeen;               // values >= kDense seen by the current subset
    std::array<std::uint8_t, 64> canon{};
    detail::FullSearch full;  // the reachable set when the reduced expansion applies

    void markReach(std::int32_t v) {
        if (v >= 0) reach.add(v);  // only a puzzle number can be negative; added separately
    }
};

Solver::Solver() : work_(std::make_unique<Work>()) {}
Solver::~Solver() = default;

namespace {

struct Run {
    Solver::Work& w;
    std::span<const std::int32_t> num;
    std::int32_t target;
    Options opt;
    unsigned full = 0;
    bool reduced = true;  // the reduced pair expansion applies (see reducible)
    bool zero = false;    // 0 is reachable (kept out of the sets when `reduced`)
    Rank best;
    // where the best value lives: a subset's set, or a move kept aside (on the whole set, or 0)
    bool bestIsMove = false;
    unsigned bestSet = 0;
    std::uint32_t bestIdx = 0;
    Prov bestProv;
    bool stop = false;
    std::int32_t wanted = 0;  // the value `find` looks for

    // ---- the current subset
    unsigned S = 0;
    int count = 0;
    bool isFull = false;

    __attribute__((always_inline)) bool seenTestSet(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        if (u < kDense) {
            std::uint64_t& word = w.seen[u >> 6];
            const std::uint64_t bit = 1ull << (u & 63);
            if (word & bit) return true;
            word |= bit;
            return false;
        }
        return bigSeenTestSet(v);
    }
    bool bigSeenTestSet(std::int32_t v) {
        if (std::find(w.bigSeen.begin(), w.bigSeen.end(), v) != w.bigSeen.end()) return true;
        w.bigSeen.push_back(v);
        return false;
    }
    void seenClear(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        if (u < kDense) w.seen[u >> 6] = 0;
    }

#define TEBRUN_HOT inline __attribute__((always_inline))

    void noteBest(std::int64_t d, std::int32_t v, bool aside, Op op, unsigned s1, std::uint32_t i1, unsigned s2,
                  std::uint32_t i2) {
        best = {d, count, v};
        bestIsMove = aside;
        if (aside) {
            bestProv = {static_cast<std::uint8_t>(s1), static_cast<std::uint8_t>(s2), op, i1, i2};
        } else {
            bestSet = S;
            bestIdx = static_cast<std::uint32_t>(w.vals[S].size());
        }
        if (d == 0 && !opt.reachable) stop = true;
    }

    template <Mode M>
    TEBRUN_HOT void emit(std::int32_t v, Op op, unsigned s1, std::uint32_t i1, unsigned s2, std::uint32_t i2) {
        if constexpr (M == Mode::mark) {
            w.markReach(v);
        } else if constexpr (M == Mode::find) {
            if (v == wanted && !stop) found(op, s1, i1, s2, i2);
        } else if constexpr (M == Mode::best) {
            const auto d = distanceTo(v, target);
            if (d <= best.dist && best.better(d, count, v)) noteBest(d, v, true, op, s1, i1, s2, i2);
        } else {
            if (!reduced && v == 0) zero = true;
            if (seenTestSet(v)) return;
            const auto d = distanceTo(v, target);
            if (d <= best.dist && best.better(d, count, v)) noteBest(d, v, false, op, s1, i1, s2, i2);
            w.vals[S].push_back(v);
            w.inv[S].push_back(1.0 / v);
            w.kind[S].push_back(static_cast<std::uint8_t>(op));
            w.prov[S].push_back({static_cast<std::uint8_t>(s1), static_cast<std::uint8_t>(s2), op, i1, i2});
        }
    }

    // emit for the moves of positive numbers, when ok. Whether a move applies depends on how
    // its operands were made, which the branch predictor cannot follow; here the only branch
    // left is on a new value (or a closer one), which is rare.
    template <Mode M>
    TEBRUN_HOT void emitIf(bool ok, std::int64_t v, Op op, unsigned s1, std::uint32_t i1, unsigned s2,
                           std::uint32_t i2) {
        const auto u = ok ? static_cast<std::uint32_t>(v) : 0u;
        if constexpr (M == Mode::mark) {
            w.reach.addIf(ok, u);
        } else if constexpr (M == Mode::find) {
            if (ok && u == static_cast<std::uint32_t>(wanted) && !stop) found(op, s1, i1, s2, i2);
        } else if constexpr (M == Mode::best) {
            const auto d = distanceTo(static_cast<std::int32_t>(u), target);
            if (ok & (d <= best.dist) && best.better(d, count, static_cast<std::int32_t>(u)))
                noteBest(d, static_cast<std::int32_t>(u), true, op, s1, i1, s2, i2);
        } else {
            if (u < kDense) {
                std::uint64_t& word = w.seen[u >> 6];
                const std::uint64_t bit = 1ull << (u & 63);
                if (!(ok & !(word & bit))) return;
                word |= bit;
            } else if (bigSeenTestSet(static_cast<std::int32_t>(u))) {  // ok: u is not 0
                return;
            }
            const auto x = static_cast<std::int32_t>(u);
            const auto d = distanceTo(x, target);
            if (d <= best.dist && best.better(d, count, x)) noteBest(d, x, false, op, s1, i1, s2, i2);
            w.vals[S].push_back(x);
            w.inv[S].push_back(1.0 / x);
            w.kind[S].push_back(static_cast<std::uint8_t>(op));
            w.prov[S].push_back({static_cast<std::uint8_t>(s1), static_cast<std::uint8_t>(s2), op, i1, i2});
        }
    }

    // 0 stays out of the sets of positive numbers (it only gives back values or 0), but it is
    // reachable and may be the closest value; the first subset to reach it is the smallest.
    template <Mode M>
    void zeroFound(unsigned s1, std::uint32_t i1, unsigned s2, std::uint32_t i2) {
        zero = true;
        if constexpr (M == Mode::mark) return;  // 0 is marked with the rest at the end
        if constexpr (M == Mode::find) {
            if (wanted == 0 && !stop) found(Op::sub, s1, i1, s2, i2);
            return;
        }
        const auto d = distanceTo(0, target);
        if (best.better(d, count, 0)) noteBest(d, 0, true, Op::sub, s1, i1, s2, i2);
    }

    void found(Op op, unsigned s1, std::uint32_t i1, unsigned s2, std::uint32_t i2) {
        bestIsMove = true;
        bestProv = {static_cast<std::uint8_t>(s1), static_cast<std::uint8_t>(s2), op, i1, i2};
        stop = true;
    }

    // All numbers positive: for each unordered pair only the moves that can give something new
    // (sum, larger minus smaller, product and quotient by a divisor above 1). The quotient uses
    // the stored reciprocal and one correction step: integer division is the slowest step here.
    template <Rules R, Mode M>
    void pairsPositive(unsigned ca, unsigned cb) {
        const std::int32_t* va = w.vals[ca].data();
        const double* ia_inv = w.inv[ca].data();
        const std::uint32_t na = static_cast<std::uint32_t>(w.vals[ca].size());
        const std::int32_t* vb = w.vals[cb].data();
        const double* ib_inv = w.inv[cb].data();
        const std::uint8_t* ka = w.kind[ca].data();
        const std::uint8_t* kb = w.kind[cb].data();
        const std::uint32_t nb = static_cast<std::uint32_t>(w.vals[cb].size());
        for (std::uint32_t i = 0; i < na; ++i) {
            if (stop) return;
            const std::int64_t a = va[i];
            for (std::uint32_t j = 0; j < nb; ++j) {
                const std::int64_t b = vb[j];
                // Branch-free ordering: which side is larger is a coin toss the predictor loses.
                const bool swap = b > a;
                const std::int64_t hi = swap ? b : a, lo = swap ? a : b;
                const unsigned sh = swap ? cb : ca, sl = swap ? ca : cb;
                const std::uint32_t ih = swap ? j : i, il = swap ? i : j;
                const double invLo = swap ? ia_inv[i] : ib_inv[j];
                const std::uint8_t kHi = swap ? kb[j] : ka[i], kLo = swap ? ka[i] : kb[j];
                // Moves that only regroup a calculation another subset split already makes:
                //   (x + y) + (z + w)   and  (x - y) + z, x + (y - z)  and  (x - y) - z, x - (y - z)
                //   (x y) (z w)         and  (x / y) / z  (= x / (y z), also with truncation)
                // All values here are positive and exact (a difference is never raised from below 0),
                // so the regrouped forms give the same value from the same numbers.
                const bool anyDiff = kHi == kSub || kLo == kSub;
                const bool addOk = !anyDiff && !(kHi == kAdd && kLo == kAdd);
                const bool mulOk = !(kHi == kMul && kLo == kMul);
                const bool divOk = kHi != kDiv;
                const std::int64_t sum = hi + lo;
                emitIf<M>(addOk & (sum <= INT32_MAX), sum, Op::add, sh, ih, sl, il);
                emitIf<M>(!anyDiff & (hi > lo), hi - lo, Op::sub, sh, ih, sl, il);
                if (!zero) [[unlikely]] {
                    if (hi > lo) {
                        if (R == Rules::board) zeroFound<M>(sl, il, sh, ih);  // lo - hi
                    } else {
                        zeroFound<M>(sh, ih, sl, il);  // equal values
                    }
                }
                // Product and quotient by 1 give back the other operand: a part has it already.
                const bool byMore = lo > 1;
                const std::int64_t p = hi * lo;
                emitIf<M>(byMore & mulOk & (p <= INT32_MAX), p, Op::mul, sh, ih, sl, il);
                auto q = static_cast<std::int64_t>(static_cast<double>(hi) * invLo);
                std::int64_t r = hi - q * lo;
                if (r < 0) {
                    --q;
                    r += lo;
                } else if (r >= lo) {
                    ++q;
                    r -= lo;
                }
                emitIf<M>(byMore & divOk & (R == Rules::board || r == 0), q, Op::div, sh, ih, sl, il);
            }
        }
    }

    template <Mode M>
    void pairsGeneric(unsigned ca, unsigned cb) {
        const auto& va = w.vals[ca];
        const auto& vb = w.vals[cb];
        for (std::uint32_t i = 0; i < va.size() && !stop; ++i)
            for (std::uint32_t j = 0; j < vb.size(); ++j)
                for (Op op : kOps) {
                    if (auto r = applyRules(opt.rules, op, va[i], vb[j])) emit<M>(*r, op, ca, i, cb, j);
                    if (auto r = applyRules(opt.rules, op, vb[j], va[i])) emit<M>(*r, op, cb, j, ca, i);
                }
    }

    template <Mode M>
    void pairs(unsigned ca, unsigned cb) {
        if (!reduced)
            pairsGeneric<M>(ca, cb);
        else if (opt.rules == Rules::board)
            pairsPositive<Rules::board, M>(ca, cb);
        else
            pairsPositive<Rules::classic, M>(ca, cb);
    }

    // Builds subset s (keep), or goes through the whole set in mode M.
    template <Mode M>
    __attribute__((flatten)) void subset(unsigned s) {
        S = s;
        count = std::popcount(s);
        isFull = s == full;
        w.vals[s].clear();
        w.prov[s].clear();
        w.inv[s].clear();
        w.kind[s].clear();
        // Values of the proper parts are already known: mark them so they are not kept again.
        std::uint64_t parts = 0;
        if (!isFull) {
            w.bigSeen.clear();
            for (unsigned T = (s - 1) & s; T; T = (T - 1) & s) {
                const unsigned c = w.canon[T];
                if (parts >> c & 1) continue;
                parts |= 1ull << c;
                for (std::int32_t v : w.vals[c]) seenTestSet(v);
            }
        }
        if (!stop)
            detail::forEachSplit(s, w.canon, [&](unsigned ca, unsigned cb) {
                pairs<M>(ca, cb);
                return !stop;
            });
        if (!isFull) {
            for (unsigned c = 0; c < 64; ++c)
                if (parts >> c & 1)
                    for (std::int32_t v : w.vals[c]) seenClear(v);
            for (std::int32_t v : w.vals[s]) seenClear(v);
        }
    }

    // ---- The whole set when the reachable set is wanted.
    bool zeroBeforeWhole = false;

    void wholeSet() {
        zeroBeforeWhole = zero;
        subset<Mode::mark>(full);
    }

    // `reachable`: every value, ascending. The whole set's values count only when strictly
    // closer than anything fewer numbers reach (they need more numbers); between the two values
    // at that distance the smaller wins, as `Rank` orders them.
    void closestOfWhole(const std::vector<std::int32_t>& reachable) {
        auto it = std::lower_bound(reachable.begin(), reachable.end(), target);
        std::int64_t d = INT64_MAX;
        std::int32_t v = 0;
        if (it != reachable.end()) {
            d = distanceTo(*it, target);
            v = *it;
        }
        if (it != reachable.begin() && distanceTo(*(it - 1), target) <= d) {
            d = distanceTo(*(it - 1), target);
            v = *(it - 1);
        }
        if (d >= best.dist) return;
        // Its move: the first one giving it, in the same order as the marking went.
        zero = zeroBeforeWhole;
        stop = false;
        wanted = v;
        subset<Mode::find>(full);
        best = {d, count, v};
    }

    // ---- Looking the target up instead of building a level (no reachable set wanted).
    // Whether the target is x op y for x, y in the sets of two parts of a subset needs only the
    // smaller part's values and a search in the larger one's, so a level that holds the target
    // is never built.

    // Target as a move on x (from set cx) and some y of set cy; fills `found` with the move.
    bool findPair(unsigned cx, unsigned cy, Prov& found) {
        const auto& xs = w.vals[cx];
        const auto& yv = w.vals[cy];
        if (yv.empty() || xs.empty()) return false;
        const RangeLookup ys(yv, w.seen);
        const auto hit = findPartner(xs, ys, opt.rules, target);
        if (!hit) return false;
        const auto ix = hit->ix;
        const auto iy = static_cast<std::uint32_t>(std::find(yv.begin(), yv.end(), hit->y) - yv.begin());
        if (hit->xFirst)
            found = {static_cast<std::uint8_t>(cx), static_cast<std::uint8_t>(cy), hit->op, ix, iy};
        else
            found = {static_cast<std::uint8_t>(cy), static_cast<std::uint8_t>(cx), hit->op, iy, ix};
        return true;
    }

    // Whether some subset of k numbers reaches the target, all smaller subsets being built.
    bool findAtLevel(int k) {
        for (unsigned s : bySize()) {
            if (s > full || std::popcount(s) != k || w.canon[s] != s) continue;
            const unsigned low = s & (~s + 1);
            for (unsigned A = (s - 1) & s; A; A = (A - 1) & s) {
                if (!(A & low)) continue;
                unsigned ca = w.canon[A], cb = w.canon[s ^ A];
                if (w.vals[ca].size() > w.vals[cb].size()) std::swap(ca, cb);
                Prov p;
                if (findPair(ca, cb, p)) {
                    count = k;
                    best = {0, k, target};
                    bestIsMove = true;
                    bestProv = p;
                    return true;
                }
            }
        }
        return false;
    }

    int build(Tree& t, unsigned set, std::uint32_t idx) {
        if (std::popcount(set) == 1) {
            t.push_back({w.vals[set][idx], Op::add, -1, -1});
            return static_cast<int>(t.size()) - 1;
        }
        return buildMove(t, w.vals[set][idx], w.prov[set][idx]);
    }
    int buildMove(Tree& t, std::int32_t value, const Prov& p) {
        const int l = build(t, p.first, p.i1);
        const int r = build(t, p.second, p.i2);
        t.push_back({value, p.op, l, r});
        return static_cast<int>(t.size()) - 1;
    }
};

// Whether the reduced expansion for positive numbers is exact here. It skips moves that only
// regroup a calculation another split makes, and a regrouped form can hold a larger sum than
// the original ((x - y) + z made as (x + z) - y), which may pass INT32_MAX where the original
// does not. So it needs every number above 0 and no calculation that can pass INT32_MAX: no
// value exceeds the product of the numbers with a 1 counted as 2 (from 2 up, a + b <= a b).
bool reducible(std::span<const std::int32_t> num) {
    std::int64_t bound = 1;
    for (std::int32_t v : num) {
        if (v <= 0) return false;
        bound *= std::max(v, 2);
        if (bound > INT32_MAX) return false;
    }
    return true;
}

}  // namespace

std::optional<Result> Solver::solve(std::span<const std::int32_t> numbers, std::int32_t target,
                                    const Options& options) {
    const std::size_t n = numbers.size();
    if (n == 0 || n > kMaxNumbers) return std::nullopt;
    Work& w = *work_;
    // Sorted numbers put equal values side by side, so a multiset's representative subset is
    // "the first k of each run of equal values".
    std::array<std::int32_t, kMaxNumbers> sorted{};
    std::copy(numbers.begin(), numbers.end(), sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
    const std::span<const std::int32_t> num(sorted.data(), n);

    const bool reduced = reducible(num);
    if (options.reachable && reduced && n > 1) {
        Result res;
        w.full.run(num, target, options.rules, options.moves, res);
        return res;
    }

    Run run{w, num, target, options};
    run.full = (1u << n) - 1;
    run.reduced = reduced;

    std::array<unsigned, kMaxNumbers> runMask{};
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t start = i;
        while (start > 0 && num[start - 1] == num[i]) --start;
        for (std::size_t j = start; j < n && num[j] == num[i]; ++j) runMask[i] |= 1u << j;
    }
    for (unsigned m = 0; m <= run.full; ++m) {
        unsigned c = 0;
        for (std::size_t i = 0; i < n;) {
            const unsigned r = runMask[i];
            const unsigned k = static_cast<unsigned>(std::popcount(m & r));
            c |= ((1u << k) - 1) << i;
            i += static_cast<std::size_t>(std::popcount(r));
        }
        w.canon[m] = static_cast<std::uint8_t>(c);
    }

    for (std::size_t i = 0; i < n; ++i) {
        const unsigned m = 1u << i;
        w.vals[m].clear();
        w.prov[m].clear();
        w.inv[m].clear();
        w.kind[m].clear();
        if (w.canon[m] != m) continue;
        if (num[i] == 0 && run.reduced) continue;  // (not reached: reduced excludes 0)
        w.vals[m].push_back(num[i]);
        w.prov[m].push_back({});
        w.inv[m].push_back(1.0 / num[i]);
        w.kind[m].push_back(kLeaf);
        if (num[i] == 0) run.zero = true;
        const auto d = distanceTo(num[i], target);
        if (run.best.better(d, 1, num[i])) {
            run.best = {d, 1, num[i]};
            run.bestSet = m;
            run.bestIdx = 0;
        }
    }
    if (run.best.dist == 0 && !options.reachable) run.stop = true;
    const bool lookUp = !options.reachable && run.reduced && target > 0;
    int level = 1;
    for (unsigned s : bySize()) {
        if (run.stop) break;
        if (s > run.full || std::popcount(s) < 2 || w.canon[s] != s) continue;
        if (lookUp && std::popcount(s) != level) {
            level = std::popcount(s);
            if (run.best.dist != 0 && run.findAtLevel(level)) break;
        }
        if (s != run.full)
            run.subset<Mode::keep>(s);
        else if (!options.reachable)
            run.subset<Mode::best>(s);
        else
            run.wholeSet();
    }

    Result res;
    if (options.reachable) {
        if (run.zero) w.markReach(0);
        for (unsigned s = 1; s <= run.full; ++s)
            if (w.canon[s] == s && (s != run.full || n == 1))
                for (std::int32_t v : w.vals[s]) w.markReach(v);
        auto& out = res.reachable;
        out.reserve(8192);
        w.reach.drain(out);
        // Negative numbers (odd puzzle files) are reachable only as themselves.
        std::vector<std::int32_t> neg;
        for (std::int32_t v : num)
            if (v < 0) neg.push_back(v);
        std::sort(neg.begin(), neg.end());
        neg.erase(std::unique(neg.begin(), neg.end()), neg.end());
        out.insert(out.begin(), neg.begin(), neg.end());
        if (n > 1) run.closestOfWhole(out);
    } else {
        w.reach.clear();
    }
    res.closest = run.best.value;
    res.distance = run.best.dist;
    res.exact = res.distance == 0;
    if (options.moves) {
        if (run.bestIsMove)
            run.buildMove(res.tree, run.best.value, run.bestProv);
        else
            run.build(res.tree, run.bestSet, run.bestIdx);
        res.moves = movesOf(res.tree);
    }
    return res;
}

// ---------------------------------------------------------------------------------------------
// Distinct solutions

namespace {

struct SolutionSearch {
    std::span<const std::int32_t> num;
    Rules rules;
    std::size_t cap;
    std::vector<std::vector<std::int32_t>> V;  // values by non-padding moves, using all of S
    std::map<std::pair<unsigned, std::int32_t>, std::set<std::string>> memo;

    static bool padding(std::int32_t r, std::int32_t a, std::int32_t b) { return r == 0 || r == a || r == b; }

    void values(unsigned full) {
        V.assign(full + 1, {});
        for (unsigned S = 1; S <= full; ++S) {
            auto& out = V[S];
            if (std::popcount(S) == 1) {
                out.push_back(num[static_cast<std::size_t>(std::countr_zero(S))]);
                continue;
            }
            for (unsigned A = (S - 1) & S; A; A = (A - 1) & S)
                for (std::int32_t a : V[A])
                    for (std::int32_t b : V[S ^ A])
                        for (Op op : kOps)
                            if (auto r = applyRules(rules, op, a, b); r && !padding(*r, a, b)) out.push_back(*r);
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
    }

    static std::string wrap(const std::string& e, bool compound) { return compound ? "(" + e + ")" : e; }

    const std::set<std::string>& exprs(unsigned S, std::int32_t v) {
        auto key = std::make_pair(S, v);
        if (auto it = memo.find(key); it != memo.end()) return it->second;
        std::set<std::string> out;
        if (std::popcount(S) == 1) {
            out.insert(std::to_string(v));
        } else {
            for (unsigned A = (S - 1) & S; A && out.size() < cap; A = (A - 1) & S) {
                const unsigned B = S ^ A;
                for (std::int32_t a : V[A]) {
                    for (std::int32_t b : V[B]) {
                        for (Op op : kOps) {
                            auto r = applyRules(rules, op, a, b);
                            if (!r || *r != v || padding(*r, a, b)) continue;
                            // a copy: the recursive calls may add to memo
                            const std::set<std::string> la = exprs(A, a);
                            const std::set<std::string>& lb = exprs(B, b);
                            const bool ca = std::popcount(A) > 1, cb = std::popcount(B) > 1;
                            for (const auto& x : la)
                                for (const auto& y : lb) {
                                    std::string l = wrap(x, ca), rr = wrap(y, cb);
                                    if ((op == Op::add || op == Op::mul) && rr > l) std::swap(l, rr);
                                    out.insert(l + " " + std::string(sign(op)) + " " + rr);
                                    if (out.size() >= cap) break;
                                }
                        }
                    }
                }
            }
        }
        return memo.emplace(key, std::move(out)).first->second;
    }
};

}  // namespace

Solutions distinctSolutions(std::span<const std::int32_t> numbers, std::int32_t target, Rules rules, std::size_t limit,
                            std::size_t cap) {
    Solutions res;
    const std::size_t n = numbers.size();
    if (n == 0 || n > kMaxNumbers || cap == 0) return res;
    SolutionSearch search{numbers, rules, cap, {}, {}};
    const unsigned full = (1u << n) - 1;
    search.values(full);
    std::set<std::string> all;
    for (unsigned S = 1; S <= full && all.size() < cap; ++S) {
        if (!std::binary_search(search.V[S].begin(), search.V[S].end(), target)) continue;
        for (const auto& e : search.exprs(S, target)) {
            all.insert(e);
            if (all.size() >= cap) break;
        }
    }
    res.count = all.size();
    for (const auto& e : all) {
        if (res.list.size() >= limit) break;
        res.list.push_back(e);
    }
    return res;
}

}  // namespace solver
