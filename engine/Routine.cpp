#include "engine/Routine.hpp"

#include <cmath>

namespace engine {

namespace detail {

std::int64_t secondsToTicks(double s) {
    if (!(s > 0)) return 0;
    constexpr double kMaxSeconds = 1e9;  // ~31 years: far enough, and no overflow
    if (s > kMaxSeconds) s = kMaxSeconds;
    return static_cast<std::int64_t>(std::llround(s * 1e9));
}

}  // namespace detail

base::co::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.record != nullptr) p.record->leaf = p.continuation;
        return p.continuation;
    }
    if (p.record != nullptr) p.record->finished = true;
    return base::co::noop_coroutine();
}

base::co::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = h_.promise();
    child.record = parent.promise().record;
    child.continuation = parent;
    if (child.record != nullptr) child.record->leaf = h_;
    return h_;
}

void Routine::await_resume() {
    if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
}

}  // namespace engine
