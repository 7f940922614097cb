#include "server/log/Metrics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace server {
namespace {

constexpr double kLatencyBounds[] = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5};
constexpr double kBatchBounds[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 4096};

std::string number(double v) {
    if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace

std::span<const double> latencyBounds() { return kLatencyBounds; }
std::span<const double> batchBounds() { return kBatchBounds; }

Histogram::Histogram(std::span<const double> bounds) : size_(std::min(bounds.size(), kMaxBounds)) {
    std::copy_n(bounds.begin(), size_, bounds_.begin());
}

void Histogram::observe(double value) {
    const auto at =
        static_cast<std::size_t>(std::lower_bound(bounds_.begin(), bounds_.begin() + size_, value) - bounds_.begin());
    counts_[at].fetch_add(1, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_relaxed);
    sumMicros_.fetch_add(static_cast<std::uint64_t>(std::max(0.0, value) * 1e6 + 0.5), std::memory_order_relaxed);
}

void Histogram::write(std::string& out, std::string_view name, std::string_view help) const {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" histogram\n");
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i <= size_; ++i) {
        cumulative += counts_[i].load(std::memory_order_relaxed);
        const double le = i < size_ ? bounds_[i] : INFINITY;
        out.append(name).append("_bucket{le=\"").append(number(le)).append("\"} ");
        out.append(std::to_string(cumulative)).append("\n");
    }
    out.append(name).append("_sum ").append(number(static_cast<double>(sumMicros_.load()) / 1e6)).append("\n");
    // The count is the buckets' total, so that a scrape never shows them disagree.
    out.append(name).append("_count ").append(std::to_string(cumulative)).append("\n");
}

void writeSample(std::string& out, std::string_view name, std::string_view type, std::string_view help, double value) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
    out.append(name).append(" ").append(number(value)).append("\n");
}

std::string labelValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.append(1, '\\').append(1, c);
        else if (c == '\n')
            out.append("\\n");
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace server
