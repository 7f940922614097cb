#pragma once
// Routines: C++20 coroutines the runtime resumes at frame step 6.
//
//   engine::Routine countdown() {              // a member function of a component
//       while (left > 0) { co_await nextFrame(); left -= deltaTime(); }
//       co_await seconds(0.5);                  // game time (frozen by time scale 0)
//       co_await realSeconds(1.0);              // real time (runs on at time scale 0)
//       engine::FetchResult r = co_await fetch(url);
//   }
//   startRoutine(countdown());
//
// Write routines as member functions or as free functions taking their arguments BY VALUE:
// a coroutine keeps its parameters, but a lambda's captures live in the lambda object, which is
// usually gone after the first suspension. A routine may co_await another Routine (it runs to
// its end inside the caller). A routine stops when its component's object is deactivated or
// destroyed, or by stopRoutine()/stopAllRoutines(); its frame is destroyed then, so locals'
// destructors run. An exception leaving a routine is logged and ends that routine only.

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "base/Coroutine.hpp"
#include "engine/WebTransfer.hpp"

namespace engine {

class Runtime;
class Component;

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, Fetch };

// The runtime's bookkeeping for one started routine (stable address while it lives).
struct RoutineRecord {
    Runtime* runtime{nullptr};
    base::co::coroutine_handle<> root;  // owns the whole chain of nested routines
    base::co::coroutine_handle<> leaf;  // the innermost suspended routine, resumed next
    Component* owner{nullptr};
    std::uint32_t ownerIndex{0};
    std::uint32_t ownerGen{0};
    std::uint32_t gen{1};
    std::uint32_t slot{0};
    WaitKind wait{WaitKind::None};
    std::int64_t amount{0};  // requested wait in ticks, turned into due by the runtime
    std::int64_t due{0};
    std::uint64_t frame{0};  // frame in which it last suspended
    std::string url;
    FetchId fetch{0};
    FetchResult result;
    bool inUse{false};
    bool running{false};
    bool stopRequested{false};
    bool finished{false};
};

std::int64_t secondsToTicks(double s);  // clamps negative and NaN to 0

}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = base::co::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        base::co::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        // User-provided so the promise is never an aggregate built from the coroutine's
        // arguments (GCC 12 tries that otherwise).
        promise_type() noexcept {}
        Routine get_return_object() noexcept { return Routine{Handle::from_promise(*this)}; }
        base::co::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        detail::RoutineRecord* record{nullptr};
        base::co::coroutine_handle<> continuation;  // the routine that co_awaits this one
        std::exception_ptr exception;
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    [[nodiscard]] bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // co_await child: runs the child inside the calling routine until the child ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    base::co::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();  // rethrows what escaped the child

private:
    Handle h_;
};

// Identifies a started routine for stopRoutine(); reads as stopped once it has ended.
struct RoutineHandle {
    std::uint32_t index{0};
    std::uint32_t gen{0};  // 0: never started
    [[nodiscard]] bool valid() const { return gen != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

// Awaitables. Each may only be awaited inside a Routine started by a runtime.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::RoutineRecord* r = h.promise().record;
        if (r == nullptr) return;  // not started by a runtime: stays suspended
        r->leaf = h;
        r->wait = detail::WaitKind::NextFrame;
    }
    void await_resume() const noexcept {}
};

namespace detail {
// Parks a routine on a timed wait; both clocks share it.
inline void suspendFor(Routine::Handle h, WaitKind kind, double seconds) noexcept {
    RoutineRecord* r = h.promise().record;
    if (r == nullptr) return;  // not started by a runtime: stays suspended
    r->leaf = h;
    r->wait = kind;
    r->amount = secondsToTicks(seconds);
}
}  // namespace detail

struct GameSeconds {
    double seconds{0};
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::suspendFor(h, detail::WaitKind::GameTime, seconds); }
    void await_resume() const noexcept {}
};

struct RealSeconds {
    double seconds{0};
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::suspendFor(h, detail::WaitKind::RealTime, seconds); }
    void await_resume() const noexcept {}
};

struct Fetch {
    std::string url;
    detail::RoutineRecord* record{nullptr};
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        record = h.promise().record;
        if (record == nullptr) return;
        record->leaf = h;
        record->wait = detail::WaitKind::Fetch;
        record->url = std::move(url);
    }
    FetchResult await_resume() const {
        if (record == nullptr) return {false, {}, "fetch awaited outside a started routine"};
        return std::move(record->result);
    }
};

inline NextFrame nextFrame() { return {}; }
inline GameSeconds seconds(double s) { return {s}; }
inline RealSeconds realSeconds(double s) { return {s}; }
inline Fetch fetch(std::string url) { return {std::move(url)}; }

}  // namespace engine
