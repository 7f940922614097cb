#include "solver/FullSearch.hpp"

#include "solver/Partners.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

// How this search differs from a plain subset search (the reasons are in Solver.cpp, which
// shares them): each subset keeps only the values none of its parts reaches, subsets with the
// same multiset of numbers share one set, 0 and moves by 1 are left out, and moves that only
// regroup a calculation another split makes are skipped. What is particular to it:
//   - no record of how a value was made; one shortest calculation of the closest value is
//     searched for afterwards, part by part, in the finished sets;
//   - the moves of one value against a block of another set's values are computed without
//     branches into one buffer per operation (a refused move gives 0, a value no set holds);
//   - a value is new for a subset when its owner mask (a bit per subset holding it) has no
//     bit of the subset or its parts, so no part's values are marked or cleared per subset;
//   - the reachable set is a byte per value below kByteMap and a bitmap to 65536 (together
//     small enough for the first-level cache), a bitmap with flags for the touched parts
//     above, read out in ascending order.

namespace solver::detail {

namespace {

// Bits set, without the library call std::popcount becomes when the target has no popcount
// instruction (the default x86-64 build).
inline int ones(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

constexpr std::int32_t kAdd = 0, kSub = 1, kMul = 2, kDiv = 3, kLeaf = 4;
[[maybe_unused]] constexpr std::uint32_t kDense = FullSearch::kDense;
[[maybe_unused]] constexpr std::uint32_t kBytes = FullSearch::kBytes;
[[maybe_unused]] constexpr std::uint32_t kOwned = FullSearch::kOwned;

// The moves of a (made by move ka) with each b[j] that can give something new, for positive
// values: sum, larger minus smaller, product and quotient by a divisor above 1, in 32 bits,
// 0 where the move is refused or skipped. Skipped as regroupings of a calculation another
// split of the same numbers makes (all values are positive and exact here, so the regrouped
// form gives the same value):
//   (x + y) + (z + w)    (x - y) + z, x + (y - z)    (x - y) - z, x - (y - z)
//   (x y) (z w)          (x / y) / z  (= x / (y z), also with truncation)
// Products are made in doubles: exact up to INT32_MAX, and rounding keeps the order, so one
// that passes it is seen to. Quotients come from the reciprocal, exact or one too small, and
// one correction step.
// Eight lanes at a time in GCC vector types, which the compiler lowers to whatever the target
// has (two SSE2 halves by default, one AVX2 register in that clone). Reads up to 7 values past
// n, writes whole blocks of 8.
using V8 = std::int32_t __attribute__((vector_size(32)));
using V8u = std::uint32_t __attribute__((vector_size(32)));
using V4d = double __attribute__((vector_size(32)));
using V4 = std::int32_t __attribute__((vector_size(16)));
using V4l = std::int64_t __attribute__((vector_size(32)));

// The vector values never cross a call (everything here is inlined into pairMoves), so the
// warning about how they would be passed without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <class V, class T>
inline __attribute__((always_inline)) V loadV(const T* p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

template <Rules R>
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void pairMoves(std::int32_t a, std::int32_t ka, double da, double ia,
               const std::int32_t* __restrict vb, const std::int32_t* __restrict kb,
               const double* __restrict ib, std::uint32_t n,
               std::uint32_t* __restrict oadd, std::uint32_t* __restrict osub,
               std::uint32_t* __restrict omul, std::uint32_t* __restrict odiv) {
    const V8 av = a - V8{}, kav = ka - V8{};
    const V4d dav = da - V4d{}, iav = ia - V4d{};
    const V4d kMaxD = 2147483647.0 - V4d{};
    for (std::uint32_t j = 0; j < n; j += 8) {
        // Arithmetic in unsigned lanes (wrapping is intended and never reaches a kept value),
        // comparisons in signed ones.
        const V8 b = loadV<V8>(vb + j), kbv = loadV<V8>(kb + j);
        const V8 swap = b > av;
        const V8 hi = swap ? b : av, lo = swap ? av : b;
        const V8 kHi = swap ? kbv : kav, kLo = swap ? kav : kbv;
        const V8 anyDiff = (kHi == kSub) | (kLo == kSub);
        const V8 bothAdd = (kHi == kAdd) & (kLo == kAdd);
        const V8 bothMul = (kHi == kMul) & (kLo == kMul);
        const V8u hiu = reinterpret_cast<V8u>(hi), lou = reinterpret_cast<V8u>(lo);
        const V8 sum = reinterpret_cast<V8>(hiu + lou);
        const V8 add = sum & ~(anyDiff | bothAdd) & (sum >= 0);     // negative: above INT32_MAX
        const V8 sub = reinterpret_cast<V8>(hiu - lou) & ~anyDiff;  // equal values give 0
        const V8 byMore = lo > 1;
        const V4d d0 = __builtin_convertvector(__builtin_shufflevector(b, b, 0, 1, 2, 3), V4d);
        const V4d d1 = __builtin_convertvector(__builtin_shufflevector(b, b, 4, 5, 6, 7), V4d);
        // The product in doubles, 0 where it passes INT32_MAX, so that it converts exactly.
        const V4d p0 = dav * d0, p1 = dav * d1;
        const V4d f0 = reinterpret_cast<V4d>(reinterpret_cast<V4l>(p0) & (p0 <= kMaxD));
        const V4d f1 = reinterpret_cast<V4d>(reinterpret_cast<V4l>(p1) & (p1 <= kMaxD));
        const V8 prod = __builtin_shufflevector(__builtin_convertvector(f0, V4), __builtin_convertvector(f1, V4), 0, 1,
                                                2, 3, 4, 5, 6, 7);
        const V8 mul = prod & byMore & ~bothMul;
        // The larger over the smaller: the larger value times the larger reciprocal.
        const V4d i0 = loadV<V4d>(ib + j), i1 = loadV<V4d>(ib + j + 4);
        const V4d h0 = dav > d0 ? dav : d0, h1 = dav > d1 ? dav : d1;
        const V4d r0 = iav > i0 ? iav : i0, r1 = iav > i1 ? iav : i1;
        const V8u q = reinterpret_cast<V8u>(__builtin_shufflevector(
            __builtin_convertvector(h0 * r0, V4), __builtin_convertvector(h1 * r1, V4), 0, 1, 2, 3, 4, 5, 6, 7));
        const V8u r = hiu - q * lou;
        const V8u over = r - lou;  // in [-lo, lo) as a signed number
        const V8 up = reinterpret_cast<V8>(over) >= 0;
        V8 div = reinterpret_cast<V8>(q - reinterpret_cast<V8u>(up)) & byMore & (kHi != kDiv);
        if constexpr (R == Rules::classic) div &= ((up ? reinterpret_cast<V8>(over) : reinterpret_cast<V8>(r)) == 0);
        __builtin_memcpy(oadd + j, &add, sizeof add);
        __builtin_memcpy(osub + j, &sub, sizeof sub);
        __builtin_memcpy(omul + j, &mul, sizeof mul);
        __builtin_memcpy(odiv + j, &div, sizeof div);
    }
}
#pragma GCC diagnostic pop

}  // namespace

FullSearch::FullSearch()
    : val_(4096),
      kind_(4096),
      inv_(4096),
      owner_(static_cast<std::uint64_t*>(std::calloc(kOwned, sizeof(std::uint64_t)))),
      seen_(kDense / 64),
      reachByte_(kByteMap),
      reachLow_(kBytes / 64),
      reach_(kDense / 64),
      reachWords_(kDense / 64),
      reachGroups_(kDense / 64 / 64) {
    if (!owner_) throw std::bad_alloc();
    owner_.get()[0] = ~0ull;  // a refused move yields 0, never a new value
}

// What the moves need of a set's values besides themselves: the reciprocal.
void FullSearch::finish(Range r) {
    double* __restrict inv = inv_.data();
    const std::int32_t* __restrict val = val_.data();
    for (std::uint32_t k = r.begin; k < r.end; ++k) inv[k] = 1.0 / static_cast<double>(val[k]);
}

void FullSearch::reserve(std::size_t extra) {
    const std::size_t need = used_ + extra + 8;  // the vector loop reads past a set's end
    if (val_.size() >= need) return;
    const std::size_t size = std::max(need, val_.size() * 2);
    val_.resize(size);
    kind_.resize(size);
    inv_.resize(size);
}

bool FullSearch::claimLarge(std::uint32_t u, std::uint64_t forbid, std::uint64_t mine) {
    std::uint64_t& owners = bigOwner_[u];
    if (owners & forbid) return false;
    owners |= mine;
    return true;
}

template <Rules R, bool Keep>
void FullSearch::splitPairs(unsigned ca, unsigned cb) {
    // The larger set runs in the inner loop, the one the buffers cover.
    if (sets_[ca].size() > sets_[cb].size()) std::swap(ca, cb);
    const Range ra = sets_[ca], rb = sets_[cb];
    // The results of several values of ra, and of several splits, share the buffers until
    // they are full: small sets would otherwise make many short passes over them.
    std::uint32_t fill = fill_;
    for (std::uint32_t i = ra.begin; i < ra.end; ++i) {
        const std::int32_t a = val_[i];
        if (R == Rules::classic && !zero_) {
            for (std::uint32_t j = rb.begin; j < rb.end; ++j)
                if (val_[j] == a) {
                    zero_ = true;
                    zeroCount_ = count_;
                    break;
                }
        }
        for (std::uint32_t j0 = rb.begin; j0 < rb.end; j0 += kBlock) {
            const std::uint32_t n = std::min(kBlock, rb.end - j0);
            if (fill + n > kBlock) {
                take<Keep>(fill);
                fill = 0;
            }
            pairMoves<R>(a, kind_[i], static_cast<double>(a), inv_[i], &val_[j0], &kind_[j0], &inv_[j0], n,
                         out_[0].data() + fill, out_[1].data() + fill, out_[2].data() + fill, out_[3].data() + fill);
            fill += n;
        }
    }
    fill_ = fill;
}

template <bool Keep>
void FullSearch::take(std::uint32_t n) {
    if constexpr (Keep) {
        // A value is new when neither this subset nor any of its parts holds it. A first pass
        // over 64 results only loads and picks the candidates (few: most results are not
        // new); the second claims them one by one, which also drops repeats among them.
        std::int32_t* vals = val_.data();
        std::int32_t* kinds = kind_.data();
        std::uint64_t* owner = owner_.get();
        const std::uint64_t forbid = forbid_, mine = 1ull << current_;
        std::uint32_t cnt = used_;
        for (std::int32_t o = 0; o < 4; ++o) {
            const std::uint32_t* vs = out_[static_cast<std::size_t>(o)].data();
            for (std::uint32_t c = 0; c < n; c += 64) {
                const std::uint32_t m = std::min(64u, n - c);
                std::uint64_t pick = 0;
                for (std::uint32_t k = 0; k < m; ++k) {
                    const std::uint32_t u = vs[c + k];
                    const bool large = u >= kOwned;
                    const bool free = (owner[large ? 0 : u] & forbid) == 0;
                    pick |= static_cast<std::uint64_t>(free | large) << k;
                }
                while (pick) {
                    const std::uint32_t u = vs[c + static_cast<std::uint32_t>(std::countr_zero(pick))];
                    pick &= pick - 1;
                    if (u < kOwned) {
                        if (owner[u] & forbid) continue;
                        owner[u] |= mine;
                    } else if (!claimLarge(u, forbid, mine)) {
                        continue;
                    }
                    vals[cnt] = static_cast<std::int32_t>(u);
                    kinds[cnt] = o;
                    ++cnt;
                    markReached(u);
                }
            }
        }
        used_ = cnt;
    } else {
        // markReached by hand, with the maps' addresses held in locals: through the member a
        // byte store may alias the vector's own pointer, which is then reloaded for every value
        // (3% slower in all).
        std::uint8_t* bytes = reachByte_.data();
        std::uint64_t* low = reachLow_.data();
        for (const auto& vs : out_) {
            for (std::uint32_t j = 0; j < n; ++j) {
                const std::uint32_t u = vs[j];
                if (u < kByteMap) [[likely]]
                    bytes[u] = 1;
                else if (u < kBytes)
                    low[u >> 6] |= 1ull << (u & 63);
                else
                    markLarge(u);
            }
        }
    }
}

template <Rules R>
void FullSearch::search() {
    for (unsigned s : bySize()) {
        if (s > full_ || ones(s) < 2 || canon_[s] != s) continue;
        count_ = ones(s);
        current_ = s;
        const bool keep = s != full_;
        if (keep) {
            forbid_ = 0;
            for (unsigned t = s; t; t = (t - 1) & s) forbid_ |= 1ull << canon_[t];
            std::size_t candidates = 0;
            const unsigned low = s & (~s + 1);
            for (unsigned a = (s - 1) & s; a; a = (a - 1) & s)
                if (a & low) candidates += 4ull * sets_[canon_[a]].size() * sets_[canon_[s ^ a]].size();
            reserve(candidates);
            sets_[s].begin = used_;
        }
        forEachSplit(s, canon_, [&](unsigned ca, unsigned cb) {
            if (keep)
                splitPairs<R, true>(ca, cb);
            else
                splitPairs<R, false>(ca, cb);
            return true;
        });
        if (fill_) {
            if (keep)
                take<true>(fill_);
            else
                take<false>(fill_);
            fill_ = 0;
        }
        if (keep) {
            sets_[s].end = used_;
            finish(sets_[s]);
        }
    }
}

// The smallest values (most of them) a byte each: a store alone, where a bit would be a load
// and a store that waits for the previous mark of the same word.
void FullSearch::markReached(std::uint32_t u) {
    if (u < kByteMap) [[likely]]
        reachByte_[u] = 1;
    else if (u < kBytes)
        reachLow_[u >> 6] |= 1ull << (u & 63);
    else
        markLarge(u);
}

void FullSearch::markLarge(std::uint32_t u) {
    if (u < kDense) {
        reach_[u >> 6] |= 1ull << (u & 63);
        reachWords_[u >> 6] = 1;
        reachGroups_[u >> 12] = 1;
    } else {
        reachBig_.push_back(static_cast<std::int32_t>(u));
    }
}

namespace {

// Calls f(i) for each non-zero flag byte i in [0, n) (n a multiple of 8), clearing it.
template <class F>
void eachFlag(std::uint8_t* flags, std::size_t n, F&& f) {
    for (std::size_t c = 0; c < n; c += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, flags + c, 8);
        if (!bytes) continue;
        std::memset(flags + c, 0, 8);
        while (bytes) {  // every flag is 0 or 1: one bit each
            f(c + static_cast<std::size_t>(std::countr_zero(bytes) >> 3));
            bytes &= bytes - 1;
        }
    }
}

// Eight flag bytes (each 0 or 1) as the bits of one byte, flag k in bit k: the product puts
// flag k alone at bit 56 + k, every other partial product lands elsewhere without a carry.
inline unsigned flagBits(std::uint64_t chunk) { return static_cast<unsigned>((chunk * 0x0102040810204080ull) >> 56); }
// Number of flags set among eight flag bytes.
inline unsigned flagCount(std::uint64_t chunk) { return static_cast<unsigned>((chunk * 0x0101010101010101ull) >> 56); }

// For each byte of eight flags, the positions of its set flags, first to last (the rest 0).
struct FlagPositions {
    alignas(32) std::array<std::array<std::int32_t, 8>, 256> at{};
    constexpr FlagPositions() {
        for (unsigned m = 0; m < 256; ++m) {
            std::size_t n = 0;
            for (std::int32_t k = 0; k < 8; ++k)
                if (m >> k & 1) at[m][n++] = k;
        }
    }
};
constexpr FlagPositions kFlagPositions;  // built by the compiler, not at start-up

}  // namespace

void FullSearch::drain(std::vector<std::int32_t>& out) {
    // Refused moves marked 0; it counts only when some move really reaches it.
    reachByte_[0] = zero_ ? 1 : 0;
    // The small values are written straight into place: room for all of them at once.
    std::uint8_t* bytes = reachByte_.data();
    std::size_t small = 0;
    // Bytewise sums of up to 255 chunks cannot carry from one byte to the next.
    for (std::size_t c0 = 0; c0 < kByteMap; c0 += 255 * 8) {
        std::uint64_t sums = 0;
        const std::size_t c1 = std::min<std::size_t>(kByteMap, c0 + 255 * 8);
        for (std::size_t c = c0; c < c1; c += 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, bytes + c, 8);
            sums += chunk;
        }
        const std::uint64_t pairs = (sums & 0x00FF00FF00FF00FFull) + (sums >> 8 & 0x00FF00FF00FF00FFull);
        small += static_cast<std::size_t>((pairs * 0x0001000100010001ull) >> 48);
    }
    for (std::size_t idx = kByteMap / 64; idx < kBytes / 64; ++idx)
        small += static_cast<std::size_t>(ones(reachLow_[idx]));
    out.clear();
    out.reserve(small + 8 + 1024);  // the larger values after them seldom need more
    out.resize(small + 8);
    std::int32_t* at = out.data();
    // Eight positions are written for every run of eight bytes (the slack past the end takes
    // the surplus), two vector stores from a table of where its flags are, without a branch.
    for (std::size_t c = 0; c < kByteMap; c += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes + c, 8);
        const std::int32_t* pos = kFlagPositions.at[flagBits(chunk)].data();
        const V4 base = static_cast<std::int32_t>(c) - V4{};
        const V4 lo = loadV<V4>(pos) + base, hi = loadV<V4>(pos + 4) + base;
        __builtin_memcpy(at, &lo, sizeof lo);
        __builtin_memcpy(at + 4, &hi, sizeof hi);
        at += flagCount(chunk);
    }
    std::memset(bytes, 0, kByteMap);
    // Eight positions of a word are written whether it has them or not, so the loop branches
    // on the count only when a word holds more.
    for (std::size_t idx = kByteMap / 64; idx < kBytes / 64; ++idx) {
        std::uint64_t word = reachLow_[idx];
        if (!word) continue;
        reachLow_[idx] = 0;
        const int n = ones(word);
        const auto base = static_cast<std::int32_t>(idx * 64);
        for (int k = 0; k < 8; ++k) {
            at[k] = base + std::countr_zero(word);
            word &= word - 1;
        }
        for (int k = 8; k < n; ++k) {
            at[k] = base + std::countr_zero(word);
            word &= word - 1;
        }
        at += n;
    }
    out.resize(small);
    eachFlag(reachGroups_.data(), reachGroups_.size(), [&](std::size_t g) {
        eachFlag(reachWords_.data() + g * 64, 64, [&](std::size_t i) {
            const std::size_t idx = g * 64 + i;
            std::uint64_t word = reach_[idx];
            reach_[idx] = 0;
            while (word) {
                out.push_back(static_cast<std::int32_t>(idx * 64 + static_cast<std::size_t>(std::countr_zero(word))));
                word &= word - 1;
            }
        });
    });
    if (!reachBig_.empty()) {
        std::sort(reachBig_.begin(), reachBig_.end());
        reachBig_.erase(std::unique(reachBig_.begin(), reachBig_.end()), reachBig_.end());
        out.insert(out.end(), reachBig_.begin(), reachBig_.end());
        reachBig_.clear();
    }
}

// The subsets (a bit per canonical mask) that keep v, before their marks are given back.
std::uint64_t FullSearch::holders(std::int32_t v) const {
    const auto u = static_cast<std::uint32_t>(v);
    if (u < kOwned) return owner_.get()[u];
    const auto it = bigOwner_.find(u);
    return it == bigOwner_.end() ? 0 : it->second;
}

// Fewest numbers reaching v (a reachable value), and the first subset in size order that
// keeps v with that many (the whole set when no smaller one does).
std::pair<int, unsigned> FullSearch::homeOf(std::int32_t v) const {
    if (v == 0) return {zeroCount_, full_};
    std::uint64_t h = holders(v);
    int fewest = ones(full_);
    unsigned home = full_;
    for (; h; h &= h - 1) {
        const auto s = static_cast<unsigned>(std::countr_zero(h));
        if (ones(s) < fewest) {
            fewest = ones(s);
            home = s;
        }
    }
    return {fewest, home};
}

// Some x of set cx and y of set cy with x op y = v or y op x = v (xFirst tells which).
bool FullSearch::findSplit(unsigned cx, unsigned cy, std::int32_t v, std::int32_t& xOut, std::int32_t& yOut, Op& opOut,
                           bool& xFirstOut) {
    const Range rx = sets_[cx], ry = sets_[cy];
    if (!rx.size() || !ry.size()) return false;
    const RangeLookup ys({val_.data() + ry.begin, ry.size()}, seen_);
    const auto hit = findPartner({val_.data() + rx.begin, rx.size()}, ys, rules_, v);
    if (!hit) return false;
    xOut = val_[rx.begin + hit->ix];
    yOut = hit->y;
    opOut = hit->op;
    xFirstOut = hit->xFirst;
    return true;
}

// Appends a calculation of v from the numbers of s to the tree, using all of them; v is one
// of the values s keeps (or, for the whole set, one it reaches). Returns its node, -1 if none.
int FullSearch::derive(Tree& tree, unsigned s, std::int32_t v) {
    if (ones(s) == 1) {
        tree.push_back({v, Op::add, -1, -1});
        return static_cast<int>(tree.size()) - 1;
    }
    const unsigned low = s & (~s + 1);
    for (unsigned a = (s - 1) & s; a; a = (a - 1) & s) {
        if (!(a & low)) continue;
        unsigned cx = canon_[a], cy = canon_[s ^ a];
        if (sets_[cx].size() > sets_[cy].size()) std::swap(cx, cy);
        std::int32_t x = 0, y = 0;
        Op op = Op::add;
        bool xFirst = true;
        if (!findSplit(cx, cy, v, x, y, op, xFirst)) continue;
        int l = derive(tree, cx, x);
        int r = derive(tree, cy, y);
        if (l < 0 || r < 0) return -1;
        if (!xFirst) std::swap(l, r);
        tree.push_back({v, op, l, r});
        return static_cast<int>(tree.size()) - 1;
    }
    return -1;
}

void FullSearch::run(std::span<const std::int32_t> sorted, std::int32_t target, Rules rules, bool withMoves,
                     Result& out) {
    num_ = sorted;
    target_ = target;
    rules_ = rules;
    const std::size_t n = sorted.size();
    full_ = (1u << n) - 1;
    used_ = 0;
    sets_.fill({});
    bigOwner_.clear();

    // Subsets with the same multiset share the set of one of them: with the numbers sorted,
    // "the first k of each run of equal values".
    std::array<unsigned, 6> runMask{};
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t start = i;
        while (start > 0 && sorted[start - 1] == sorted[i]) --start;
        for (std::size_t j = start; j < n && sorted[j] == sorted[i]; ++j) runMask[i] |= 1u << j;
    }
    for (unsigned m = 0; m <= full_; ++m) {
        unsigned c = 0;
        for (std::size_t i = 0; i < n;) {
            const unsigned r = runMask[i];
            const auto k = static_cast<unsigned>(ones(m & r));
            c |= ((1u << k) - 1) << i;
            i += static_cast<std::size_t>(ones(r));
        }
        canon_[m] = static_cast<std::uint8_t>(c);
    }

    for (std::size_t i = 0; i < n; ++i) {
        const unsigned m = 1u << i;
        if (canon_[m] != m) continue;
        sets_[m] = {used_, used_ + 1};
        val_[used_] = sorted[i];
        kind_[used_] = kLeaf;
        ++used_;
        finish(sets_[m]);
        const auto u = static_cast<std::uint32_t>(sorted[i]);
        markReached(u);
        if (u < kOwned)
            owner_.get()[u] |= 1ull << m;
        else
            claimLarge(u, 0, 1ull << m);
    }
    // Under the board's rules any two numbers make 0 (the smaller minus the larger).
    zero_ = rules == Rules::board;
    zeroCount_ = zero_ ? 2 : 0;
    if (rules == Rules::board)
        search<Rules::board>();
    else
        search<Rules::classic>();

    drain(out.reachable);

    // The closest value: at most two candidates at the smallest distance, ranked by the fewest
    // numbers reaching them, then by value.
    const auto& r = out.reachable;
    auto it = std::lower_bound(r.begin(), r.end(), target);
    std::int64_t d = INT64_MAX;
    if (it != r.end()) d = distanceTo(*it, target);
    if (it != r.begin()) d = std::min(d, distanceTo(*(it - 1), target));
    std::int32_t best = 0;
    int bestCount = 0;
    unsigned home = full_;
    for (auto c : {it - (it != r.begin() ? 1 : 0), it}) {
        if (c == r.end() || distanceTo(*c, target) != d) continue;
        const auto [k, s] = homeOf(*c);
        if (bestCount == 0 || k < bestCount || (k == bestCount && *c < best)) {
            best = *c;
            bestCount = k;
            home = s;
        }
    }

    // The stored values (every set's, one after the other) give their owner marks back for the
    // next puzzle; they joined the reachable set when they were stored.
    std::uint64_t* owner = owner_.get();
    for (std::uint32_t k = 0; k < used_; ++k) {
        const auto u = static_cast<std::uint32_t>(val_[k]);
        if (u < kOwned) owner[u] = 0;
    }
    bigOwner_.clear();

    out.closest = best;
    out.distance = d;
    out.exact = d == 0;
    if (!withMoves) return;

    out.tree.clear();
    if (best == 0) {
        for (unsigned s : bySize()) {
            if (s > full_ || ones(s) != zeroCount_ || canon_[s] != s) continue;
            if (derive(out.tree, s, 0) >= 0) break;
            out.tree.clear();
        }
    } else {
        derive(out.tree, home, best);
    }
    out.moves = movesOf(out.tree);
}

// Subsets in order of size, then mask: a subset comes after all of its parts.
const std::array<std::uint8_t, 64>& bySize() {
    static const std::array<std::uint8_t, 64> order = [] {
        std::array<std::uint8_t, 64> o{};
        for (int i = 0; i < 64; ++i) o[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        std::stable_sort(o.begin(), o.end(), [](std::uint8_t a, std::uint8_t b) { return ones(a) < ones(b); });
        return o;
    }();
    return order;
}

}  // namespace solver::detail
