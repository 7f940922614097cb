// Runtime costs per item: components updated, delayed calls run, routines resumed.
// Run: build/release/bench/engine/engine_bench  (the per_* counters are the cost of one item)

#include <benchmark/benchmark.h>

#include "engine/Engine.hpp"

namespace {

using namespace engine;

class Trivial : public Component {
public:
    int* counter{nullptr};
    void update() override { ++*counter; }
};

class Caller : public Component {
public:
    int calls{0};
    void op() { ++calls; }
};

class Looper : public Component {
public:
    std::int64_t* resumes{nullptr};
    Routine loop() {
        for (;;) {
            co_await nextFrame();
            ++*resumes;
        }
    }
};

void perItem(benchmark::State& state, const char* name, double itemsPerIteration) {
    state.counters[name] = benchmark::Counter(itemsPerIteration * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One frame over N active components whose update() is trivial.
void BM_FrameUpdate(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Runtime rt;
    int counter = 0;
    for (int i = 0; i < n; ++i) rt.createObject("o").addComponent<Trivial>().counter = &counter;
    rt.frame(0.01);  // start() of all
    for (auto _ : state) {
        rt.frame(0.01);
        benchmark::DoNotOptimize(counter);
    }
    if (counter < n) state.SkipWithError("components did not update");
    perItem(state, "per_component", n);
}
BENCHMARK(BM_FrameUpdate)->Arg(10000);

// N delayed calls scheduled (delays spread over 0..1 s) and run by the frames that follow.
void BM_DelayedCalls(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Runtime rt;
    auto& caller = rt.createObject("c").addComponent<Caller>();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) caller.invoke(&Caller::op, (i % 1000) * 0.001);
        for (int f = 0; f < 11; ++f) rt.frame(0.1);
    }
    if (caller.calls != n * static_cast<int>(state.iterations())) state.SkipWithError("calls went missing");
    perItem(state, "per_call", n);
}
BENCHMARK(BM_DelayedCalls)->Arg(100000)->Unit(benchmark::kMillisecond);

// N routines waiting for the next frame, all resumed in one frame.
void BM_RoutinesResumed(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Runtime rt;
    std::int64_t resumes = 0;
    auto& owner = rt.createObject("r").addComponent<Looper>();
    owner.resumes = &resumes;
    for (int i = 0; i < n; ++i) owner.startRoutine(owner.loop());
    for (auto _ : state) {
        rt.frame(0.01);
        benchmark::DoNotOptimize(resumes);
    }
    if (resumes != static_cast<std::int64_t>(n) * static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("routines were not all resumed");
    perItem(state, "per_routine", n);
}
BENCHMARK(BM_RoutinesResumed)->Arg(10000);

// A message pump draining one queued reply per frame (frame overhead included).
void BM_PumpDelivery(benchmark::State& state) {
    Runtime rt;
    int delivered = 0;
    std::vector<std::function<void()>> queue;
    rt.addMessagePump([&] {
        for (auto& f : queue) f();
        queue.clear();
    });
    for (auto _ : state) {
        queue.emplace_back([&] { ++delivered; });
        rt.frame(0.01);
    }
    benchmark::DoNotOptimize(delivered);
    perItem(state, "per_reply", 1);
}
BENCHMARK(BM_PumpDelivery);

}  // namespace
