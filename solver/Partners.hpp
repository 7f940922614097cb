#pragma once
// Finding a move that makes a given value from two finished sets: for each x of one set, the
// partners y that could give the value form a range per operation, looked up in the other
// set's values through a bitmap. Internal to the solver library.
#include "solver/Arithmetic.hpp"
#include "solver/Solver.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>

namespace solver::detail {

// One set's values marked in `seen` (a bit per value below seen.size() * 64) for range
// look-ups; the marks are cleared when the lookup goes.
class RangeLookup {
public:
    RangeLookup(std::span<const std::int32_t> ys, std::span<std::uint64_t> seen) : ys_(ys), seen_(seen) {
        const std::uint64_t limit = seen.size() * 64;
        for (std::int32_t y : ys) {
            ymin_ = std::min<std::int64_t>(ymin_, y);
            ymax_ = std::max<std::int64_t>(ymax_, y);
            if (static_cast<std::uint64_t>(y) >= limit)
                dense_ = false;
            else
                seen_[static_cast<std::uint32_t>(y) >> 6] |= 1ull << (y & 63);
        }
    }
    ~RangeLookup() {
        const std::uint64_t limit = seen_.size() * 64;
        for (std::int32_t y : ys_)
            if (static_cast<std::uint64_t>(y) < limit) seen_[static_cast<std::uint32_t>(y) >> 6] = 0;
    }
    RangeLookup(const RangeLookup&) = delete;
    RangeLookup& operator=(const RangeLookup&) = delete;

    // Some value in [lo, hi], if there is one.
    std::optional<std::int32_t> within(std::int64_t lo, std::int64_t hi) const {
        lo = std::max(lo, ymin_);
        hi = std::min(hi, ymax_);
        if (hi < lo) return std::nullopt;
        if (dense_ && hi - lo < 4096) {
            for (std::int64_t wi = lo >> 6; wi <= hi >> 6; ++wi) {
                std::uint64_t bits = seen_[static_cast<std::size_t>(wi)];
                if (wi == lo >> 6) bits &= ~0ull << (lo & 63);
                if (wi == hi >> 6 && (hi & 63) != 63) bits &= (1ull << ((hi & 63) + 1)) - 1;
                if (bits) return static_cast<std::int32_t>(wi * 64 + std::countr_zero(bits));
            }
            return std::nullopt;
        }
        for (std::int32_t y : ys_)
            if (y >= lo && y <= hi) return y;
        return std::nullopt;
    }

private:
    std::span<const std::int32_t> ys_;
    std::span<std::uint64_t> seen_;
    std::int64_t ymin_ = INT64_MAX, ymax_ = 0;
    bool dense_ = true;
};

// A move of xs[ix] with y giving the value: x op y when xFirst, else y op x.
struct Partner {
    std::uint32_t ix = 0;
    std::int32_t y = 0;
    Op op = Op::add;
    bool xFirst = true;
};

// The first x of xs (all above 0) with a partner among the lookup's values that makes v.
inline std::optional<Partner> findPartner(std::span<const std::int32_t> xs, const RangeLookup& ys, Rules rules,
                                          std::int32_t v) {
    struct Try {
        Op op;
        std::int64_t lo, hi;
        bool xFirst;
    };
    const std::int64_t t = v;
    const bool board = rules == Rules::board;
    constexpr std::int64_t kMax = INT32_MAX;
    for (std::uint32_t ix = 0; ix < xs.size(); ++ix) {
        const std::int64_t x = xs[ix];
        std::array<Try, 7> tries{};
        std::size_t n = 0;
        tries[n++] = {Op::add, t - x, t - x, true};
        if (board && t == 0) {
            tries[n++] = {Op::sub, x, kMax, true};      // x - y <= 0
            tries[n++] = {Op::sub, 1, x, false};        // y - x <= 0
            tries[n++] = {Op::div, x + 1, kMax, true};  // x / y < 1
            tries[n++] = {Op::div, 1, x - 1, false};    // y / x < 1
        } else {
            tries[n++] = {Op::sub, x - t, x - t, true};
            tries[n++] = {Op::sub, t + x, t + x, false};
            if (t % x == 0) tries[n++] = {Op::mul, t / x, t / x, true};
            if (board) {
                tries[n++] = {Op::div, x / (t + 1) + 1, x / t, true};
                tries[n++] = {Op::div, t * x, t * x + x - 1, false};
            } else {
                if (t > 0 && x % t == 0) tries[n++] = {Op::div, x / t, x / t, true};
                tries[n++] = {Op::div, t * x, t * x, false};
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Try& tr = tries[i];
            auto y = ys.within(std::max<std::int64_t>(tr.lo, 1), std::min(tr.hi, kMax));
            if (!y) continue;
            const auto xv = static_cast<std::int32_t>(x);
            const std::int32_t first = tr.xFirst ? xv : *y, second = tr.xFirst ? *y : xv;
            if (applyRules(rules, tr.op, first, second) != v) continue;
            return Partner{ix, *y, tr.op, tr.xFirst};
        }
    }
    return std::nullopt;
}

}  // namespace solver::detail
