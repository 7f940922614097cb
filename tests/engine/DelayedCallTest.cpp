// Delayed calls: game time, never cancelled, dropped with their component.

#include <algorithm>

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Component whose delayed calls can be counted. Several of them may share one trace, and their
// labels then show the order in which they ran.
class Ticker : public Component {
public:
    // Not owned; when null, tick only counts.
    Trace* trace{nullptr};
    std::string label{"tick"};
    int calls{0};
    void tick() {
        ++calls;
        if (trace) trace->push_back(label);
    }
    void again() {  // re-arms itself with no delay
        ++calls;
        // Queued from inside a delayed call. The new call has to wait for the next frame, or a
        // single frame would keep running it without end.
        invoke(&Ticker::again, 0.0);
    }
};

// Delay and advance are both in game seconds.
struct DelayCase {
    const char* name;
    double delay;
    double advance;
    int expectedCalls;
    friend void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }
};

class DelayTest : public EngineFixture, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTest, FiresOnceWhenItsGameTimeHasCome) {
    const DelayCase& c = GetParam();
    auto& t = rt.createObject("t").addComponent<Ticker>();
    t.invoke(&Ticker::tick, c.delay);
    driver.advance(c.advance);
    EXPECT_EQ(t.calls, c.expectedCalls);
}

// The pairs 0.49 and 0.5, and 26.99 and 27, pin the due time from both sides, the long one after
// many frames in which rounding errors could add up. A negative delay has run by the next frame,
// just like zero.
INSTANTIATE_TEST_SUITE_P(Delays, DelayTest,
                         ::testing::Values(DelayCase{"notBeforeItsTime", 0.5, 0.49, 0},
                                           DelayCase{"atItsTime", 0.5, 0.5, 1}, DelayCase{"neverTwice", 0.5, 5.0, 1},
                                           DelayCase{"zeroRunsNextFrame", 0.0, 0.01, 1},
                                           DelayCase{"negativeRunsAtOnce", -2.0, 0.01, 1},
                                           DelayCase{"longDelay", 27.0, 26.99, 0},
                                           DelayCase{"longDelayDue", 27.0, 27.0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, ALongFrameFiresAOneShotOnce) {
    auto& t = rt.createObject("t").addComponent<Ticker>();
    t.invoke(&Ticker::tick, 0.05);
    rt.frame(3.0);  // a stall: capped, and the call is taken off the queue before it runs
    rt.frame(3.0);
    rt.frame(0.01);
    EXPECT_EQ(t.calls, 1);
    EXPECT_EQ(rt.delayedCallCount(), 0u);
}

// Due times decide first: c at 0.02, then the two at 0.05, then c again at 0.08. In the tie b goes
// before a because it was scheduled first, although a was added to the object first.
TEST_F(EngineFixture, DueCallsRunEarliestFirstThenInSchedulingOrder) {
    GameObject& obj = rt.createObject("t");
    auto& a = obj.addComponent<Ticker>();
    auto& b = obj.addComponent<Ticker>();
    auto& c = obj.addComponent<Ticker>();
    a.trace = b.trace = c.trace = &trace;
    a.label = "a";
    b.label = "b";
    c.label = "c";
    c.invoke(&Ticker::tick, 0.08);
    b.invoke(&Ticker::tick, 0.05);
    a.invoke(&Ticker::tick, 0.05);
    c.invoke(&Ticker::tick, 0.02);
    rt.frame(0.1);  // all four fall due in one frame
    EXPECT_EQ(trace, (Trace{"c", "b", "a", "c"}));
}

// Records (due, scheduling order) of each call it runs.
class Stamped : public Component {
public:
    // Not owned. It must be set before a scheduled call runs, since the call writes through it
    // without a null check, and it must outlive those calls.
    std::vector<std::pair<std::int64_t, int>>* ran{nullptr};
    int scheduled{0};
    void schedule(double delay) {
        // Works out the due time in whole ticks, so calls due together compare as exactly equal
        // and the tie rule can be checked.
        const std::int64_t due = runtime().gameTicks() + detail::secondsToTicks(delay);
        const int order = scheduled++;
        // Due time and order are captured by value, so each call reports what held when it was
        // scheduled, not when it runs.
        invoke([this, due, order] { ran->push_back({due, order}); }, delay);
    }
};

// Every scheduled call ran exactly once, earliest first, ties in scheduling order. Reports the
// first offence only, so a broken queue does not print thousands of lines.
void expectEachOnceInDueOrder(const std::vector<std::pair<std::int64_t, int>>& ran, int scheduled) {
    // One counter for each scheduled call, indexed by its scheduling order.
    std::vector<int> runs(static_cast<std::size_t>(scheduled), 0);
    for (const auto& [due, order] : ran) {
        // Checked before it is used as an index. ASSERT leaves only this helper; the calling test
        // carries on.
        ASSERT_TRUE(order >= 0 && order < scheduled) << order;
        ++runs[static_cast<std::size_t>(order)];
    }
    const auto wrong = std::find_if(runs.begin(), runs.end(), [](int n) { return n != 1; });
    // The message is built only on failure, so *wrong is not read when the search reached the end.
    // The same holds for the message below.
    EXPECT_TRUE(wrong == runs.end()) << "call " << (wrong - runs.begin()) << " ran " << *wrong << " times";
    // Comparing neighbours is enough, as a sequence with each neighbouring pair in order is
    // sorted. For example (5, 2) directly before (5, 1) is an offence: same due time, wrong
    // scheduling order.
    const auto outOfOrder = std::adjacent_find(ran.begin(), ran.end(), [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second > b.second);
    });
    EXPECT_TRUE(outOfOrder == ran.end()) << "call " << outOfOrder->second << " (due " << outOfOrder->first
                                         << ") ran before call " << (outOfOrder + 1)->second << " (due "
                                         << (outOfOrder + 1)->first << ")";
}

TEST_F(EngineFixture, ABigBatchAndSingleCallsInterleaveInDueOrder) {
    std::vector<std::pair<std::int64_t, int>> ran;
    auto& s = rt.createObject("s").addComponent<Stamped>();
    s.ran = &ran;
    // A fixed seed repeats the same delays on each run. They are multiples of 0.01 up to about
    // half a second, so 3000 calls share some fifty delays and ties are plentiful.
    SeededRandom random(5);
    for (int i = 0; i < 3000; ++i) s.schedule(random.range(0, 50) * 0.01);  // one large batch
    driver.frames(10);
    for (int i = 0; i < 20; ++i) s.schedule(random.range(0, 30) * 0.01);  // a few at a time
    driver.frames(1);
    s.schedule(0.05);
    // Longer than the longest delay, so nothing should be left waiting when the count is checked.
    driver.advance(1.0);
    ASSERT_EQ(static_cast<int>(ran.size()), s.scheduled);
    expectEachOnceInDueOrder(ran, s.scheduled);
}

// The second batch arrives while most of the first is still waiting in its sorted run: the
// two are merged from where the first has got to, never from its start.
TEST_F(EngineFixture, ASecondBigBatchMergesWithTheWaitingRestOfTheFirst) {
    std::vector<std::pair<std::int64_t, int>> ran;
    auto& s = rt.createObject("s").addComponent<Stamped>();
    s.ran = &ran;
    SeededRandom random(11);
    for (int i = 0; i < 3000; ++i) s.schedule(random.range(0, 60) * 0.01);
    driver.frames(20);
    // The two bounds prove the setup: if none or all of the first batch had run, the second would
    // not meet a partly used run.
    ASSERT_GT(ran.size(), 0u);
    ASSERT_LT(ran.size(), 3000u);  // part of the first batch is still waiting
    for (int i = 0; i < 3000; ++i) s.schedule(random.range(0, 60) * 0.01);
    driver.advance(1.0);
    EXPECT_EQ(static_cast<int>(ran.size()), s.scheduled);
    expectEachOnceInDueOrder(ran, s.scheduled);
    EXPECT_EQ(rt.delayedCallCount(), 0u);
}

// Deactivating an object does not pause or drop its calls; destroying the component does, as the
// next test shows.
TEST_F(EngineFixture, ACallRunsWhileItsObjectIsInactive) {
    GameObject& obj = rt.createObject("t");
    auto& t = obj.addComponent<Ticker>();
    t.invoke(&Ticker::tick, 0.2);
    obj.setActive(false);
    driver.advance(0.2);
    EXPECT_EQ(t.calls, 1);
}

struct DropCase {
    const char* name;
    bool immediate;
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class DropTest : public EngineFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, ACallIsDroppedWhenItsComponentIsDestroyed) {
    GameObject& obj = rt.createObject("t");
    auto& t = obj.addComponent<Ticker>();
    t.trace = &trace;
    t.invoke(&Ticker::tick, 0.5);
    // This lambda captures the test, not the component, so it must be dropped because of the
    // component it was scheduled on, not because of what it refers to.
    t.invoke([this] { trace.push_back("callable"); }, 0.5);
    if (GetParam().immediate)
        rt.destroyImmediate(obj);
    else
        rt.destroy(obj);
    driver.advance(1.0);  // ASan would catch a call into the freed component
    EXPECT_TRUE(trace.empty());
    // The calls must leave the queue, not merely be skipped when they fall due.
    EXPECT_EQ(rt.delayedCallCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Destroy, DropTest, ::testing::Values(DropCase{"deferred", false}, DropCase{"immediate", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// 0.3 s before the stop and 0.19 s after it make 0.49 s, still short of 0.5 s. The ten seconds at
// scale zero add nothing, and the last 0.01 s makes the call due.
TEST_F(EngineFixture, TimeScaleZeroHoldsCallsUntilTimeRunsAgain) {
    auto& t = rt.createObject("t").addComponent<Ticker>();
    t.invoke(&Ticker::tick, 0.5);
    driver.advance(0.3);
    rt.setTimeScale(0);
    driver.advance(10.0);
    EXPECT_EQ(t.calls, 0);
    rt.setTimeScale(1);
    driver.advance(0.19);
    EXPECT_EQ(t.calls, 0);
    driver.advance(0.01);
    EXPECT_EQ(t.calls, 1);
}

TEST_F(EngineFixture, AZeroDelayScheduledByADelayedCallWaitsForTheNextFrame) {
    auto& t = rt.createObject("t").addComponent<Ticker>();
    t.invoke(&Ticker::again, 0.0);
    // Each run queues the next one, so five frames give exactly five calls, one in each frame.
    driver.frames(5);
    EXPECT_EQ(t.calls, 5);
}

TEST_F(EngineFixture, ACallThatThrowsIsLoggedAndOthersStillRun) {
    auto& t = rt.createObject("t").addComponent<Ticker>();
    // Scheduled first with the same due time, so it throws before tick gets its turn. The
    // exception has to be caught around the single call for tick to run in that frame.
    t.invoke([] { throw std::runtime_error("bad state"); }, 0.1);
    t.invoke(&Ticker::tick, 0.1);
    driver.advance(0.1);
    EXPECT_EQ(t.calls, 1);
    EXPECT_TRUE(logs.contains("bad state"));
}

// Without an object there is no runtime to queue the call in. invoke must accept that quietly, and
// the call does not turn up in the fixture's runtime.
TEST_F(EngineFixture, AnUnregisteredComponentSchedulesNothing) {
    Ticker loose;  // never attached to an object
    loose.invoke(&Ticker::tick, 0.0);
    driver.frames(2);
    EXPECT_EQ(loose.calls, 0);
    EXPECT_EQ(rt.delayedCallCount(), 0u);
}

}  // namespace
}  // namespace enginetest
