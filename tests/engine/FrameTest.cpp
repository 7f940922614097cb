// The fixed frame order, the clocks and message pumps.

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Pins down the order of steps in a frame, the two clocks and the message pumps. The probes write
// numbered lines into the shared trace, so one call of frame has to produce them in ascending
// order. ClockTest feeds in frame lengths and time scales and compares game time with real time.
// The other tests cover the fixed-step driver and pumps that remove themselves, throw or call
// frame again.
class StepProbe : public Component {
public:
    // Used without a null check, so it must be set before the first frame.
    Trace* trace{nullptr};
    ObjectRef victim;
    void awake() override {
        // A zero delay does not run the call on the spot: it waits for the delayed call step of
        // the next frame, after the pumps.
        invoke(&StepProbe::delayed, 0.0);
        startRoutine(waiting());
    }
    void delayed() { trace->push_back("3 delayed call"); }
    void start() override { trace->push_back("4 start"); }
    void update() override {
        trace->push_back("5 update");
        // Deferred, so the victim's line appears in step 7, after the routine has resumed in step
        // 6.
        if (victim) destroy(victim);
        victim.reset();
    }
    Routine waiting() {
        co_await nextFrame();
        trace->push_back("6 routine");
    }
};

class DestroyProbe : public Component {
public:
    Trace* trace{nullptr};
    void onDestroy() override { trace->push_back("7 destroy"); }
};

TEST_F(EngineFixture, OneFrameRunsItsStepsInTheFixedOrder) {
    rt.addMessagePump([this] { trace.push_back("2 pump"); });
    GameObject& victim = rt.createObject("victim");
    victim.addComponent<DestroyProbe>().trace = &trace;
    GameObject& obj = rt.createObject("probe");
    {
        Runtime::BuildScope build(rt);  // fields are set before awake runs
        auto& probe = obj.addComponent<StepProbe>();
        probe.trace = &trace;
        probe.victim = victim;
    }
    rt.frame(0.01);
    const Trace expected{"2 pump", "3 delayed call", "4 start", "5 update", "6 routine", "7 destroy"};
    EXPECT_EQ(trace, expected);
}

struct ClockCase {
    const char* name;
    double frameSeconds;
    double timeScale;
    int frames;
    double gameTime;
    double realTime;
    friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }
};

class ClockTest : public EngineFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, AdvancesRealAndGameTime) {
    const ClockCase& c = GetParam();
    rt.setTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) rt.frame(c.frameSeconds);
    EXPECT_NEAR(rt.time(), c.gameTime, 1e-9);
    EXPECT_NEAR(rt.realTime(), c.realTime, 1e-9);
    // Frames whose length is taken as zero still count.
    EXPECT_EQ(rt.frameCount(), static_cast<std::uint64_t>(c.frames));
}

// Three stalled frames of 5 s give 0.3 s, so a frame adds at most 0.1 s. In scaleTwo, 50 frames of
// 0.02 s make 1 s of real time and 2 s of game time. A negative scale holds game time at 0 while
// real time still reaches 0.2 s.
INSTANTIATE_TEST_SUITE_P(Frames, ClockTest,
                         ::testing::Values(ClockCase{"normal", 0.02, 1.0, 50, 1.0, 1.0},
                                           ClockCase{"stallIsCapped", 5.0, 1.0, 3, 0.3, 0.3},
                                           ClockCase{"negativeIsZero", -1.0, 1.0, 4, 0.0, 0.0},
                                           ClockCase{"nanIsZero", std::nan(""), 1.0, 4, 0.0, 0.0},
                                           ClockCase{"scaleZeroFreezesGameTime", 0.02, 0.0, 50, 0.0, 1.0},
                                           ClockCase{"scaleTwo", 0.02, 2.0, 50, 2.0, 1.0},
                                           ClockCase{"negativeScaleClampsToZero", 0.02, -3.0, 10, 0.0, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, DeltaTimeFollowsTheTimeScale) {
    rt.setTimeScale(0.5);
    rt.frame(0.02);
    EXPECT_NEAR(rt.deltaTime(), 0.01, 1e-12);
    EXPECT_NEAR(rt.unscaledDeltaTime(), 0.02, 1e-12);
    rt.setTimeScale(0);
    rt.frame(0.02);
    EXPECT_EQ(rt.deltaTime(), 0.0);
}

TEST_F(EngineFixture, TestDriverRunsWholeFixedFrames) {
    // Has to give exactly 49 frames of 0.01 s, although neither number is exact in binary.
    driver.advance(0.49);
    EXPECT_EQ(rt.frameCount(), 49u);
    EXPECT_NEAR(rt.time(), 0.49, 1e-12);
    driver.frames(3);
    EXPECT_EQ(rt.frameCount(), 52u);
    int polls = 0;
    // Succeeds on the fifth poll, well within the 1 s limit; the condition below stays false and
    // gives up after 0.1 s.
    EXPECT_TRUE(driver.advanceUntil([&] { return ++polls == 5; }, 1.0));
    EXPECT_FALSE(driver.advanceUntil([] { return false; }, 0.1));
}

TEST_F(EngineFixture, MessagePumpsRunInOrderAndCanBeRemovedFromInside) {
    // Declared ahead of the pump so the lambda can refer to it; it holds the real token by the
    // time the pump first runs.
    PumpToken second = 0;
    rt.addMessagePump([&] { trace.push_back("a"); });
    second = rt.addMessagePump([&] {
        trace.push_back("b");
        rt.removeMessagePump(second);  // a pump that drains once and leaves
    });
    const PumpToken third = rt.addMessagePump([&] { trace.push_back("c"); });
    rt.frame(0.01);
    rt.removeMessagePump(third);
    rt.frame(0.01);
    // The first frame gives a, b, c, so b leaving in mid-run must not make the loop skip c. With
    // the third removed between frames, the second frame adds just a.
    EXPECT_EQ(trace, (Trace{"a", "b", "c", "a"}));
}

TEST_F(EngineFixture, APumpThatThrowsIsLoggedAndTheFrameGoesOn) {
    rt.addMessagePump([] { throw std::runtime_error("broken reply"); });
    rt.addMessagePump([&] { trace.push_back("next"); });
    rt.frame(0.01);
    EXPECT_EQ(trace, Trace{"next"});
    EXPECT_TRUE(logs.contains("broken reply"));
}

TEST_F(EngineFixture, FrameCalledFromInsideAFrameIsRefused) {
    rt.addMessagePump([&] { rt.frame(0.01); });
    rt.frame(0.01);
    // The nested call is refused before it counts, so the total is 1 and not 2.
    EXPECT_EQ(rt.frameCount(), 1u);
    EXPECT_TRUE(logs.contains("inside a frame"));
}

}  // namespace
}  // namespace enginetest
