// Component lifecycle: awake, onEnable, start, update, pause, onDestroy.

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Looks its partner up by tag in awake, as screen components do at start.
class Seeker : public Component {
public:
    std::string tag;
    // True if an object with the tag already existed when awake ran.
    bool foundInAwake{false};
    void awake() override { foundInAwake = static_cast<bool>(findWithTag(tag)); }
};

TEST_F(EngineFixture, AScreenCreatesAllItsObjectsBeforeAnyAwake) {
    rt.screens().add("menu", [](Runtime& r) {
        GameObject& first = r.createObject("first");
        // This component comes before the object it looks for, and its tag is assigned after
        // addComponent returns. If awake ran straight away, both would be missing, so it has to
        // wait until the screen function is done.
        first.addComponent<Seeker>().tag = "Core";
        GameObject& later = r.createObject("later");
        later.setTag("Core");
    });
    ASSERT_TRUE(rt.loadScreen("menu"));
    Seeker* s = rt.find("first")->getComponent<Seeker>().get();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->foundInAwake);
}

TEST_F(EngineFixture, HooksRunInOrderAndStartComesOnceBeforeTheFirstUpdate) {
    GameObject& obj = rt.createObject("a");
    addRecorder(obj, trace, "a");
    driver.frames(2);
    // Awake and onEnable ran when the component was added; start joins the first frame just before
    // update and does not return in the second.
    EXPECT_EQ(trace, (Trace{"a.awake", "a.onEnable", "a.start", "a.update", "a.update"}));
}

struct InactiveCase {
    const char* name;
    bool hideSelf;  // otherwise the parent is hidden
    friend void PrintTo(const InactiveCase& c, std::ostream* os) { *os << c.name; }
};

class InactiveAtBuildTest : public EngineFixture, public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(InactiveAtBuildTest, AwakeAndStartWaitForTheFirstActivation) {
    // Both pointers are filled in by the screen function, where the objects are created.
    Recorder* rec = nullptr;
    GameObject* target = nullptr;
    rt.screens().add("s", [&](Runtime& r) {
        GameObject& parent = r.createObject("parent");
        GameObject& child = r.createObject("child", &parent);
        rec = &addRecorder(child, trace, "c");
        target = GetParam().hideSelf ? &child : &parent;
        target->setActive(false);
    });
    rt.loadScreen("s");
    driver.frames(3);
    EXPECT_TRUE(trace.empty());
    target->setActive(true);
    // Activation runs awake and onEnable within the call itself, while start waits for the next
    // frame.
    EXPECT_EQ(trace, (Trace{"c.awake", "c.onEnable"}));
    driver.frames(1);
    EXPECT_EQ(trace, (Trace{"c.awake", "c.onEnable", "c.start", "c.update"}));
    // Hides the object for two frames and shows it again: this second activation repeats onEnable
    // but neither awake nor start.
    target->setActive(false);
    driver.frames(2);
    target->setActive(true);
    driver.frames(1);
    EXPECT_EQ(countOf(trace, "c.awake"), 1);
    EXPECT_EQ(countOf(trace, "c.start"), 1);
    EXPECT_EQ(countOf(trace, "c.onEnable"), 2);
    EXPECT_EQ(countOf(trace, "c.onDisable"), 1);
    // One update after the first activation and one after the second; the two hidden frames add
    // none.
    EXPECT_EQ(rec->updates, 2);
}

INSTANTIATE_TEST_SUITE_P(Hidden, InactiveAtBuildTest,
                         ::testing::Values(InactiveCase{"self", true}, InactiveCase{"parent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, UpdateRunsOnlyWhileActiveInTheHierarchy) {
    GameObject& parent = rt.createObject("p");
    GameObject& child = rt.createObject("c", &parent);
    Recorder& rec = addRecorder(child, trace, "c");
    driver.frames(2);
    parent.setActive(false);
    driver.frames(3);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched by the parent, so the child comes back as soon as the
    // parent does.
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    driver.frames(1);
    // Two frames before hiding plus one after; the three in between do not count.
    EXPECT_EQ(rec.updates, 3);
}

// Creates a single recorder object from inside update; the flag keeps later frames from adding
// more.
class Spawner : public Component {
public:
    Trace* trace{nullptr};
    bool spawned{false};
    void update() override {
        if (spawned) return;
        spawned = true;
        addRecorder(rt().createObject("spawn"), *trace, "s");
    }
    Runtime& rt() const { return runtime(); }
};

TEST_F(EngineFixture, AComponentCreatedDuringUpdateStartsNextFrame) {
    // Setting the pointer after addComponent is early enough, as it is first read in update.
    rt.createObject("spawner").addComponent<Spawner>().trace = &trace;
    driver.frames(1);
    // The start step of this frame was already over when the object appeared, so start and update
    // both wait for the next one.
    EXPECT_EQ(trace, (Trace{"s.awake", "s.onEnable"}));
    driver.frames(1);
    EXPECT_EQ(trace, (Trace{"s.awake", "s.onEnable", "s.start", "s.update"}));
}

TEST_F(EngineFixture, PauseReachesAwakeComponentsOfActiveObjectsOnce) {
    addRecorder(rt.createObject("shown"), trace, "shown");
    GameObject& hidden = rt.createObject("hidden");
    hidden.setActive(false);
    // Added to an inactive object, so it has not been awoken and must not hear about the pause.
    addRecorder(hidden, trace, "hidden");
    trace.clear();
    rt.setPaused(true);
    // The runtime is already paused, so this repeat must add no entry.
    rt.setPaused(true);
    rt.setPaused(false);
    EXPECT_EQ(trace, (Trace{"shown.pause", "shown.resume"}));
    EXPECT_FALSE(rt.paused());
}

TEST_F(EngineFixture, OnDestroyRunsOnceAndOnlyForAwokenComponents) {
    GameObject& shown = rt.createObject("shown");
    addRecorder(shown, trace, "shown");
    GameObject& never = rt.createObject("never");
    never.setActive(false);
    addRecorder(never, trace, "never");
    trace.clear();
    rt.destroy(shown);
    // A second request in the same frame must not lead to a second onDestroy.
    rt.destroy(shown);
    rt.destroyImmediate(never);
    driver.frames(2);
    EXPECT_EQ(countOf(trace, "shown.onDestroy"), 1);
    EXPECT_EQ(countOf(trace, "shown.onDisable"), 1);
    // With position 0, rfind matches only at the start of the text, so this says that no entry
    // comes from the recorder that never awoke.
    for (const std::string& t : trace) EXPECT_EQ(t.rfind("never.", 0), std::string::npos) << t;
}

class Forever : public Component {
public:
    int* framesDestroyed{nullptr};
    // Its destructor runs when the coroutine frame is destroyed. As loop has no end of its own,
    // the count can rise only when the runtime destroys that frame.
    struct Guard {
        int* n;
        ~Guard() { ++*n; }
    };
    void awake() override { startRoutine(loop()); }
    Routine loop() {
        Guard g{framesDestroyed};
        for (;;) co_await nextFrame();
    }
};

TEST(RuntimeShutdown, DestroysEveryObjectAndRoutine) {
    // The trace and the counter are declared outside the inner block because the runtime's
    // destructor still writes to both.
    Trace trace;
    int framesDestroyed = 0;
    {
        Runtime rt;
        GameObject& a = rt.createObject("a");
        addRecorder(a, trace, "a");
        addRecorder(rt.createObject("child", &a), trace, "child");
        GameObject& r = rt.createObject("r");
        {
            // Awake starts the routine, whose guard copies the counter's address at once. The
            // scope holds awake back until the field is set.
            Runtime::BuildScope build(rt);
            r.addComponent<Forever>().framesDestroyed = &framesDestroyed;
        }
        rt.frame(0.01);
        // Clears what the start-up wrote, so the counts below come from the shutdown alone.
        trace.clear();
    }
    EXPECT_EQ(framesDestroyed, 1);
    EXPECT_EQ(countOf(trace, "a.onDestroy"), 1);
    EXPECT_EQ(countOf(trace, "child.onDestroy"), 1);
}

class Thrower : public Component {
public:
    void update() override { throw std::runtime_error("update failed"); }
};

enum class Hook { Awake, Start, OnEnable, OnDestroy };

// Supplies both the generated test names and the text printed for a failing parameter.
const char* hookName(Hook h) {
    switch (h) {
        case Hook::Awake:
            return "awake";
        case Hook::Start:
            return "start";
        case Hook::OnEnable:
            return "onEnable";
        case Hook::OnDestroy:
            return "onDestroy";
    }
    // Reached only by a value outside the four enumerators.
    return "unknown";
}

// Has to stay in the same namespace as Hook, since GoogleTest finds it by argument-dependent
// look-up.
void PrintTo(Hook h, std::ostream* os) { *os << hookName(h); }

class HookThrower : public Component {
public:
    explicit HookThrower(Hook h = Hook::Awake) : hook(h) {}
    Hook hook;
    int updates{0};
    void awake() override { maybeThrow(Hook::Awake); }
    void onEnable() override { maybeThrow(Hook::OnEnable); }
    void start() override { maybeThrow(Hook::Start); }
    void update() override { ++updates; }
    void onDestroy() override { maybeThrow(Hook::OnDestroy); }
    // Throws in the one hook chosen by the parameter and lets the others pass.
    void maybeThrow(Hook h) const {
        if (h == hook) throw std::runtime_error("hook failed");
    }
};

class HookThrowTest : public EngineFixture, public ::testing::WithParamInterface<Hook> {};

TEST_P(HookThrowTest, IsLoggedAndTheComponentLivesOn) {
    GameObject& obj = rt.createObject("thrower");
    auto& t = obj.addComponent<HookThrower>(GetParam());
    Recorder& other = addRecorder(rt.createObject("other"), trace, "o");
    driver.frames(2);
    // A throw in awake, onEnable or start must not stop the updates. In the onDestroy case the
    // throw comes later, after both frames.
    EXPECT_EQ(t.updates, 2);
    EXPECT_EQ(other.updates, 2);
    rt.destroy(obj);
    driver.frames(1);
    // The chosen hook runs once in this scenario, so its exception gives a single entry.
    EXPECT_EQ(logs.count("hook failed"), 1u);
    EXPECT_TRUE(logs.contains("\"thrower\""));
    // The other object alone is left: a throwing onDestroy does not keep its object alive.
    EXPECT_EQ(rt.objectCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Hooks, HookThrowTest,
                         ::testing::Values(Hook::Awake, Hook::Start, Hook::OnEnable, Hook::OnDestroy),
                         [](const auto& info) { return std::string(hookName(info.param)); });

TEST_F(EngineFixture, AnUpdateThatThrowsIsLoggedAndTheOthersStillUpdate) {
    // Created first, so its throw comes before the good object's update in the same frame.
    rt.createObject("bad").addComponent<Thrower>();
    Recorder& rec = addRecorder(rt.createObject("good"), trace, "g");
    driver.frames(2);
    EXPECT_EQ(rec.updates, 2);
    // One entry per frame: a component that throws is neither switched off nor muted.
    EXPECT_EQ(logs.count("update failed"), 2u);
    EXPECT_TRUE(logs.contains("\"bad\""));
}

}  // namespace
}  // namespace enginetest
