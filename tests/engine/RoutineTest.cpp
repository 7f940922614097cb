// Routines: waits, stops, nesting, web transfers.

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Counts its live frames; the guard's destructor shows the frame was destroyed.
struct Guard {
    // Points outside the coroutine frame, because the count has to outlast it.
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

class Worker : public Component {
public:
    int steps{0};
    int framesDestroyed{0};
    bool done{false};
    FetchResult fetched;
    RoutineHandle handle;

    // Suspends before the first increment, so steps counts resumptions and not the start. The loop
    // has no exit: the frame goes away only when the routine is stopped or its owner destroyed.
    Routine everyFrame() {
        Guard g{&framesDestroyed};
        for (;;) {
            co_await nextFrame();
            ++steps;
        }
    }
    // Waits on game time, so the time scale stretches the wait, and a scale of 0 holds it for
    // good.
    Routine waitGame(double s) {
        co_await seconds(s);
        done = true;
    }
    // Waits on real time, which the time scale does not touch.
    Routine waitReal(double s) {
        co_await realSeconds(s);
        done = true;
    }
    // The address is taken by value, so it lives in the coroutine frame for as long as the
    // transfer is pending.
    Routine load(std::string url) {
        fetched = co_await fetch(url);
        done = true;
    }
    Routine stopsItself() {
        ++steps;
        // Stops the routine that is running this very line. The body goes on to its next
        // suspension and is not resumed from there.
        stopAllRoutines();
        co_await nextFrame();
        ++steps;  // never reached
    }
    Routine hidesItsObject() {
        co_await nextFrame();
        gameObject().setActive(false);
        ++steps;  // this part still runs: the routine ends at its next suspension
        co_await nextFrame();
        // Not reached, as the object was hidden before the suspension above.
        ++steps;
    }
    Routine child(int add) {
        co_await nextFrame();
        steps += add;
    }
    // Control comes back from each co_await only once that child has ended, so the second child
    // starts after the first is finished.
    Routine parent() {
        co_await child(10);
        co_await child(100);
        done = true;
    }
    // Suspends first, so the exception is raised while a frame resumes the routine and not inside
    // startRoutine.
    Routine throws() {
        co_await nextFrame();
        throw std::runtime_error("puzzle file broken");
    }
    Routine withArguments(int a, std::string b, double c) {  // copies survive suspension
        co_await nextFrame();
        steps = a + static_cast<int>(b.size()) + static_cast<int>(c);
    }
};

// A coroutine's promise is built from the routine's arguments if a constructor fits them, and by
// default otherwise. Routines with differing parameter lists rely on the default.
static_assert(std::is_default_constructible_v<Routine::promise_type>);

Routine freeCounter(int times, int* out) {  // arguments by value: the safe form for free routines
    // The number of rounds is copied into the frame, but the integer behind the pointer still has
    // to outlive the routine.
    for (int i = 0; i < times; ++i) {
        co_await nextFrame();
        ++*out;
    }
}

struct WaitCase {
    const char* name;
    bool real;
    double wait;
    double timeScale;
    // Seconds fed to the driver before scaling, so this is real time and not game time.
    double advance;
    bool done;
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class WaitTest : public EngineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ResumesWhenItsClockHasAdvancedEnough) {
    const WaitCase& c = GetParam();
    auto& w = rt.createObject("w").addComponent<Worker>();
    rt.setTimeScale(c.timeScale);
    // Only the chosen branch is evaluated, so a single coroutine is created.
    w.startRoutine(c.real ? w.waitReal(c.wait) : w.waitGame(c.wait));
    driver.advance(c.advance);
    EXPECT_EQ(w.done, c.done);
}

// At half speed a 0.5 s game wait needs 1.0 s of driver time: after 0.99 s only 0.495 s of game
// time has passed. At scale 0 even 5 s is not enough, while the real wait ends after 0.5 s. A zero
// wait still takes one frame.
INSTANTIATE_TEST_SUITE_P(Waits, WaitTest,
                         ::testing::Values(WaitCase{"gameNotYet", false, 0.5, 1, 0.49, false},
                                           WaitCase{"gameDue", false, 0.5, 1, 0.5, true},
                                           WaitCase{"gameFrozenByScaleZero", false, 0.5, 0, 5.0, false},
                                           WaitCase{"gameHalfSpeed", false, 0.5, 0.5, 0.99, false},
                                           WaitCase{"gameHalfSpeedDue", false, 0.5, 0.5, 1.0, true},
                                           WaitCase{"realNotYet", true, 0.5, 1, 0.49, false},
                                           WaitCase{"realRunsAtScaleZero", true, 0.5, 0, 0.5, true},
                                           WaitCase{"zeroWaitTakesAFrame", false, 0.0, 1, 0.01, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class Both : public Component {
public:
    bool delayedRan{false};
    bool realWaitDone{false};
    void delayed() { delayedRan = true; }
    Routine wait() {
        co_await realSeconds(0.5);
        realWaitDone = true;
    }
};

// The delay and the wait are both 0.5 s long; they differ only in the clock they follow.
TEST_F(EngineFixture, TimeScaleZeroFreezesDelaysWhileARealTimeWaitFinishes) {
    auto& b = rt.createObject("b").addComponent<Both>();
    rt.setTimeScale(0);
    b.invoke(&Both::delayed, 0.5);
    b.startRoutine(b.wait());
    driver.advance(0.5);
    EXPECT_TRUE(b.realWaitDone);
    EXPECT_FALSE(b.delayedRan);
    EXPECT_EQ(rt.time(), 0.0);
}

class StartsInUpdate : public Worker {
public:
    void update() override {
        // Runs in the update step, so the routine is started in the middle of a frame, just ahead
        // of the step that resumes routines.
        if (!started) startRoutine(everyFrame());
        started = true;
    }
    bool started{false};
};

TEST_F(EngineFixture, NextFrameResumesOncePerFrameAndNotInTheFrameItWasStarted) {
    auto& w = rt.createObject("w").addComponent<Worker>();
    w.startRoutine(w.everyFrame());
    // The body has run up to its first suspension and has counted nothing yet.
    EXPECT_EQ(w.steps, 0);
    driver.frames(3);
    EXPECT_EQ(w.steps, 3);
    auto& late = rt.createObject("late").addComponent<StartsInUpdate>();
    driver.frames(1);  // started in step 5: step 6 of the same frame leaves it alone
    EXPECT_TRUE(late.started);
    EXPECT_EQ(late.steps, 0);
    driver.frames(2);
    // Two full frames after the one it was started in, so two resumptions.
    EXPECT_EQ(late.steps, 2);
}

// Keeps its counters outside, so they can be read after the component is gone.
class Looper : public Component {
public:
    int* steps{nullptr};
    int* framesDestroyed{nullptr};
    RoutineHandle handle;
    Routine loop() {
        Guard g{framesDestroyed};
        for (;;) {
            co_await nextFrame();
            ++*steps;
        }
    }
};

struct StopCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. They
    // all get the same four arguments and leave unnamed what they do not use.
    void (*stop)(Runtime&, GameObject& obj, GameObject& parent, Looper& w);
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class StopTest : public EngineFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, TheRoutineStopsAndItsFrameIsDestroyed) {
    int steps = 0;
    int framesDestroyed = 0;
    GameObject& parent = rt.createObject("parent");
    GameObject& obj = rt.createObject("obj", &parent);
    auto& w = obj.addComponent<Looper>();
    w.steps = &steps;
    w.framesDestroyed = &framesDestroyed;
    w.handle = w.startRoutine(w.loop());
    // A local copy, because several cases destroy the component and its own handle field with it.
    const RoutineHandle handle = w.handle;
    driver.frames(2);
    // Shows that the routine was really running; otherwise the unchanged count at the end would
    // prove nothing.
    ASSERT_EQ(steps, 2);
    ASSERT_TRUE(rt.routineRunning(handle));
    GetParam().stop(rt, obj, parent, w);
    // Checked before another frame runs: the ways of stopping in the table all take effect within
    // the call.
    EXPECT_FALSE(rt.routineRunning(handle));
    // Exactly one, so the coroutine frame is neither left behind nor destroyed twice.
    EXPECT_EQ(framesDestroyed, 1);
    EXPECT_EQ(rt.routineCount(), 0u);
    driver.frames(3);
    EXPECT_EQ(steps, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopTest,
    ::testing::Values(
        StopCase{"deactivateObject", [](Runtime&, GameObject& o, GameObject&, Looper&) { o.setActive(false); }},
        StopCase{"deactivateParent", [](Runtime&, GameObject&, GameObject& p, Looper&) { p.setActive(false); }},
        StopCase{"reparentUnderHidden",
                 [](Runtime& rt, GameObject& o, GameObject&, Looper&) {
                     // The object itself is not switched off here; it turns inactive by moving
                     // under a hidden parent, which has to stop its routines as well.
                     GameObject& hidden = rt.createObject("hidden");
                     hidden.setActive(false);
                     o.setParent(&hidden);
                 }},
        StopCase{"destroyImmediate", [](Runtime& rt, GameObject& o, GameObject&, Looper&) { rt.destroyImmediate(o); }},
        StopCase{"destroyParentImmediate",
                 [](Runtime& rt, GameObject&, GameObject& p, Looper&) { rt.destroyImmediate(p); }},
        StopCase{"stopRoutine", [](Runtime&, GameObject&, GameObject&, Looper& w) { w.stopRoutine(w.handle); }},
        StopCase{"stopAllRoutines", [](Runtime&, GameObject&, GameObject&, Looper& w) { w.stopAllRoutines(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, ADeactivatedRoutineDoesNotComeBackWithItsObject) {
    GameObject& obj = rt.createObject("obj");
    auto& w = obj.addComponent<Worker>();
    w.startRoutine(w.everyFrame());
    driver.frames(2);
    obj.setActive(false);
    EXPECT_EQ(w.framesDestroyed, 1);  // the coroutine frame is gone at once
    // Reactivation does not restart the routine, so steps stays at the 2 reached before hiding.
    obj.setActive(true);
    driver.frames(3);
    EXPECT_EQ(w.steps, 2);
}

TEST_F(EngineFixture, ARoutineOfADestroyedObjectEndsWithTheObject) {
    GameObject& obj = rt.createObject("obj");
    auto& w = obj.addComponent<Worker>();
    const RoutineHandle h = w.startRoutine(w.everyFrame());
    // Deferred, unlike the immediate cases above, so the component and its routine last until the
    // end of the next frame.
    rt.destroy(obj);
    EXPECT_TRUE(rt.routineRunning(h));  // until step 7
    driver.frames(1);
    EXPECT_FALSE(rt.routineRunning(h));
    EXPECT_EQ(rt.routineCount(), 0u);
    driver.frames(2);  // ASan: nothing resumes into the freed component
}

TEST_F(EngineFixture, ARoutineCanStopItselfOrHideItsObject) {
    auto& a = rt.createObject("a").addComponent<Worker>();
    a.startRoutine(a.stopsItself());
    auto& b = rt.createObject("b").addComponent<Worker>();
    b.startRoutine(b.hidesItsObject());
    driver.frames(4);
    // The first routine counts before its first suspension, the second after it; both end at the
    // suspension that follows, so the four frames add nothing more.
    EXPECT_EQ(a.steps, 1);
    EXPECT_EQ(b.steps, 1);
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(EngineFixture, AnInactiveObjectCannotStartARoutine) {
    GameObject& obj = rt.createObject("hidden");
    auto& w = obj.addComponent<Worker>();
    obj.setActive(false);
    // The coroutine has been created by the time the start is refused, so it has to be dropped
    // without being registered.
    const RoutineHandle h = w.startRoutine(w.everyFrame());
    EXPECT_FALSE(rt.routineRunning(h));
    EXPECT_TRUE(logs.contains("routine not started: \"hidden\" is inactive"));
    EXPECT_EQ(rt.routineCount(), 0u);
    // The refused start is not kept for later: activating the object runs nothing.
    obj.setActive(true);
    driver.frames(2);
    EXPECT_EQ(w.steps, 0);
}

TEST_F(EngineFixture, NestedRoutinesRunToTheirEndInsideTheCaller) {
    auto& w = rt.createObject("w").addComponent<Worker>();
    w.startRoutine(w.parent());
    // This frame finishes the first child and adds 10; the parent goes straight on to the second
    // child, which suspends. The next frame adds 100 and lets the parent end.
    driver.frames(1);
    EXPECT_EQ(w.steps, 10);
    EXPECT_FALSE(w.done);
    driver.frames(1);
    EXPECT_EQ(w.steps, 110);
    EXPECT_TRUE(w.done);
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(EngineFixture, AnExceptionEndsOnlyItsRoutineAndIsLogged) {
    auto& w = rt.createObject("w").addComponent<Worker>();
    w.startRoutine(w.throws());
    w.startRoutine(w.everyFrame());
    driver.frames(3);
    // The second routine belongs to the same component and still gets all three frames after the
    // first has thrown.
    EXPECT_EQ(w.steps, 3);
    EXPECT_TRUE(logs.contains("puzzle file broken"));
    EXPECT_EQ(rt.routineCount(), 1u);
}

TEST_F(EngineFixture, ArgumentsPassedByValueOutliveTheFirstSuspension) {
    auto& w = rt.createObject("w").addComponent<Worker>();
    {
        std::string temp = "four";
        w.startRoutine(w.withArguments(1, temp, 2.0));
    }  // the caller's string is gone; the routine holds its own copy
    int counted = 0;
    // Started on the runtime itself, with no component as its owner.
    rt.startRoutine(freeCounter(3, &counted));
    // A lambda routine is safe when it captures nothing and takes its inputs as parameters.
    int lambdaCounted = 0;
    {
        // Captures would live in the closure object and not in the coroutine frame, so they would
        // be gone by the first resumption. Parameters are copied into the frame.
        auto make = [](std::string label, int* out) -> Routine {
            co_await nextFrame();
            *out = static_cast<int>(label.size());
        };
        rt.startRoutine(make(std::string("eleven char"), &lambdaCounted));
    }  // the closure object is gone
    driver.frames(4);
    // The sum of 1, the four letters of the string and 2.
    EXPECT_EQ(w.steps, 7);
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(lambdaCounted, 11);
}

TEST_F(EngineFixture, AFetchResumesWithTheTransferResult) {
    auto& web = rt.setWebTransfer(std::make_unique<FakeWebTransfer>());
    auto& ok = rt.createObject("ok").addComponent<Worker>();
    auto& bad = rt.createObject("bad").addComponent<Worker>();
    ok.startRoutine(ok.load("http://127.0.0.1/1.json"));
    bad.startRoutine(bad.load("http://127.0.0.1/2.json"));
    // Both requests are already out before any frame has run, because startRoutine runs the body
    // up to its first suspension.
    ASSERT_EQ(web.requests().size(), 2u);
    driver.frames(3);
    EXPECT_FALSE(ok.done);
    // Answered in the reverse order of the requests: replies are matched by address, and each
    // worker must get its own.
    ASSERT_TRUE(web.fail("http://127.0.0.1/2.json", "timed out"));
    ASSERT_TRUE(web.succeed("http://127.0.0.1/1.json", "{\"data\":[]}"));
    // The routines pick up their results in the next frame.
    driver.frames(1);
    ASSERT_TRUE(ok.done);
    EXPECT_TRUE(ok.fetched.ok);
    EXPECT_EQ(ok.fetched.text, "{\"data\":[]}");
    ASSERT_TRUE(bad.done);
    EXPECT_FALSE(bad.fetched.ok);
    EXPECT_EQ(bad.fetched.error, "timed out");
}

TEST_F(EngineFixture, AFetchWithoutATransferFailsWithAReason) {
    auto& w = rt.createObject("w").addComponent<Worker>();
    w.startRoutine(w.load("http://127.0.0.1/x"));
    driver.frames(1);
    // The routine must resume with a failed result; it may neither wait forever nor end by an
    // exception.
    ASSERT_TRUE(w.done);
    EXPECT_FALSE(w.fetched.ok);
    EXPECT_NE(w.fetched.error.find("no web transfer"), std::string::npos);
}

TEST_F(EngineFixture, AWaitingFetchIsCancelledWithItsOwner) {
    auto& web = rt.setWebTransfer(std::make_unique<FakeWebTransfer>());
    GameObject& obj = rt.createObject("w");
    auto& w = obj.addComponent<Worker>();
    w.startRoutine(w.load("http://127.0.0.1/late"));
    rt.destroyImmediate(obj);
    // The request stays listed after its owner is gone, so its cancelled mark can be read.
    ASSERT_EQ(web.requests().size(), 1u);
    EXPECT_TRUE(web.requests()[0].cancelled);
    // A late reply finds no waiting request and is refused.
    EXPECT_FALSE(web.succeed("http://127.0.0.1/late", "too late"));
    // Gives a leftover resumption the chance to show itself by touching the freed component.
    driver.frames(2);
}

}  // namespace
}  // namespace enginetest
