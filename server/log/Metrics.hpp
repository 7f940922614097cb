#pragma once
// What an operator scrapes from `GET /metrics`: counters and histograms kept with relaxed
// atomics (recording never takes a lock nor allocates), written out in the Prometheus text
// format. Each part of the server records what it sees; the server writes them out together.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace server {

// A histogram over fixed upper bounds; one more bucket counts what lies above the last bound.
class Histogram {
public:
    static constexpr std::size_t kMaxBounds = 16;
    explicit Histogram(std::span<const double> bounds);

    void observe(double value);
    // `name`'s _bucket (cumulative, with le="+Inf"), _sum and _count lines.
    void write(std::string& out, std::string_view name, std::string_view help) const;
    std::uint64_t count() const { return count_.load(std::memory_order_relaxed); }

private:
    std::array<double, kMaxBounds> bounds_{};
    std::size_t size_ = 0;
    std::array<std::atomic<std::uint64_t>, kMaxBounds + 1> counts_{};
    std::atomic<std::uint64_t> count_{0};
    std::atomic<std::uint64_t> sumMicros_{0};  // the sum in millionths, so that it adds atomically
};

// Seconds, for request latency and push delivery lag: 0.5 ms to 5 s.
std::span<const double> latencyBounds();
// Operations per commit: 1 to 4096.
std::span<const double> batchBounds();

// A `# HELP`/`# TYPE` header and one sample.
void writeSample(std::string& out, std::string_view name, std::string_view type, std::string_view help, double value);
// Escapes a label value (backslash, quote, newline).
std::string labelValue(std::string_view text);

}  // namespace server
