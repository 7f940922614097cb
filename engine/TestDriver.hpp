#pragma once
// Drives a runtime with a fixed frame duration: deterministic, no sleeping, no wall clock.

#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/Runtime.hpp"

namespace engine {

class TestDriver {
public:
    // The default 0.02 s is exact in the runtime's nanosecond clocks; 0.01 is too.
    explicit TestDriver(Runtime& runtime, double frameSeconds = 0.02)
        : runtime_(runtime), frameSeconds_(frameSeconds > 0 ? frameSeconds : 0.02) {}

    void frames(std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i) runtime_.frame(frameSeconds_);
    }
    // Enough frames for `seconds` of real time (game time too at time scale 1).
    void advance(double seconds) { frames(framesFor(seconds)); }
    // Frames until pred() holds or maxSeconds pass; true if it held.
    bool advanceUntil(const std::function<bool()>& pred, double maxSeconds) {
        const std::int64_t limit = framesFor(maxSeconds);
        for (std::int64_t i = 0; i < limit; ++i) {
            if (pred()) return true;
            runtime_.frame(frameSeconds_);
        }
        return pred();
    }
    [[nodiscard]] std::int64_t framesFor(double seconds) const {
        if (!(seconds > 0)) return 0;
        return static_cast<std::int64_t>(std::ceil(seconds / frameSeconds_ - 1e-9));
    }
    [[nodiscard]] double frameSeconds() const { return frameSeconds_; }
    [[nodiscard]] Runtime& runtime() { return runtime_; }

private:
    Runtime& runtime_;
    double frameSeconds_;
};

}  // namespace engine
