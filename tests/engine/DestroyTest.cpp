// Destroying objects from inside their own callbacks.

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Runs destruction from inside update, a button click and onDestroy, and checks when objects
// disappear and that the callbacks survive it. Destroyer acts on the object it is handed, while
// Counter shows whether the sibling still got its update in that frame. The parameter table pairs
// a target and a mode with the expected count; two further tests cover a parent with a child and
// two components that destroy each other. The target is set after one warm-up frame, so
// destruction meets components that have already started.
enum class Target { Self, Sibling, Parent };
enum class Mode { Deferred, Immediate };

// On its first update (or click), destroys its target.
class Destroyer : public Component {
public:
    ObjectRef target;
    Mode mode{Mode::Deferred};
    int updates{0};
    void update() override {
        ++updates;
        act();
    }
    // Shared by update and the click listener. An empty target makes it a no-op, which covers the
    // warm-up frame and the calls after the one destroy.
    void act() {
        if (!target) return;
        if (mode == Mode::Deferred)
            destroy(target);
        else
            destroyImmediate(target);
        // After an immediate self-destroy this already writes to the destroyed component, so its
        // memory has to last until the callback returns.
        target.reset();
        ++updates;  // touches this component after destroying it
        --updates;
    }
};

class Counter : public Component {
public:
    // Points into the test body, so the count stays readable once the sibling is gone.
    int* updates{nullptr};
    void update() override { ++*updates; }
};

struct DestroyCase {
    const char* name;
    Target target;
    Mode mode;
    bool fromClick;
    int siblingUpdatesInFirstFrame;  // the sibling updates after the destroyer in creation order
    friend void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }
};

class DestroyInCallbackTest : public EngineFixture, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyInCallbackTest, IsSafeAndTakesEffectWhenItShould) {
    const DestroyCase& c = GetParam();
    int siblingUpdates = 0;
    GameObject& parent = rt.createObject("parent");
    GameObject& self = rt.createObject("self", &parent);
    GameObject& sibling = rt.createObject("sibling", &parent);
    Destroyer& d = self.addComponent<Destroyer>();
    Button& button = self.addComponent<Button>();
    sibling.addComponent<Counter>().updates = &siblingUpdates;
    GameObject& target = c.target == Target::Self ? self : c.target == Target::Sibling ? sibling : parent;
    // Handles and a copied name, because the references above must not be used once their objects
    // are destroyed.
    const ObjectRef targetRef = target;
    const ObjectRef selfRef = self;
    const std::string targetName = target.name();
    d.mode = c.mode;
    driver.frames(1);  // everything started
    // Drops the update from the warm-up frame, so the expectation covers a single frame.
    siblingUpdates = 0;
    d.target = target;
    if (c.fromClick) {
        button.onClick.addListener(&d, &Destroyer::act);
        button.onClick.addListener([&] { trace.push_back("second listener"); });
        button.click();  // between frames, as the app delivers input
        // The first listener may have destroyed the button's own object, yet the second still has
        // to run.
        EXPECT_EQ(trace, Trace{"second listener"});
        if (c.mode == Mode::Immediate) {
            EXPECT_FALSE(targetRef);
        }
        driver.frames(1);
    } else {
        driver.frames(1);
        EXPECT_EQ(siblingUpdates, c.siblingUpdatesInFirstFrame);
    }
    EXPECT_FALSE(targetRef);
    EXPECT_FALSE(rt.find(targetName));
    driver.frames(2);  // ASan: nothing touches the freed objects
    // Self is a child of parent, so it goes both as the target and along with its parent.
    if (c.target != Target::Sibling) {
        EXPECT_FALSE(selfRef);
    }
}

// A deferred destroy leaves the sibling its update, hence 1; an immediate one on it or the parent
// removes it before its turn, hence 0. The click rows hold 0, but their branch does not compare
// it.
INSTANTIATE_TEST_SUITE_P(
    Destroys, DestroyInCallbackTest,
    ::testing::Values(DestroyCase{"selfInUpdate", Target::Self, Mode::Deferred, false, 1},
                      DestroyCase{"selfImmediateInUpdate", Target::Self, Mode::Immediate, false, 1},
                      DestroyCase{"siblingInUpdate", Target::Sibling, Mode::Deferred, false, 1},
                      DestroyCase{"siblingImmediateInUpdate", Target::Sibling, Mode::Immediate, false, 0},
                      DestroyCase{"parentImmediateInUpdate", Target::Parent, Mode::Immediate, false, 0},
                      DestroyCase{"selfInClick", Target::Self, Mode::Deferred, true, 0},
                      DestroyCase{"selfImmediateInClick", Target::Self, Mode::Immediate, true, 0},
                      DestroyCase{"siblingImmediateInClick", Target::Sibling, Mode::Immediate, true, 0},
                      DestroyCase{"parentImmediateInClick", Target::Parent, Mode::Immediate, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, DestroyingAParentTakesItsChildrenAndLeavesFindsAtOnce) {
    GameObject& panel = rt.createObject("panel");
    GameObject& row = rt.createObject("row", &panel);
    row.setTag("Row");
    addRecorder(row, trace, "row");
    const ObjectRef rowRef = row;
    rt.destroy(panel);
    EXPECT_TRUE(rowRef);  // deferred: still there until the end of the frame
    driver.frames(1);
    EXPECT_FALSE(rowRef);
    EXPECT_FALSE(rt.findWithTag("Row"));
    EXPECT_EQ(countOf(trace, "row.onDestroy"), 1);
    EXPECT_EQ(rt.objectCount(), 0u);
}

// In a pair, the second onDestroy points back at a component whose destruction is still under way,
// so the recursion has to end there.
class Chain : public Component {
public:
    ObjectRef other;
    void onDestroy() override {
        if (other) destroyImmediate(other);
    }
};

TEST_F(EngineFixture, OnDestroyMayDestroyOthersIncludingItsDestroyer) {
    GameObject& a = rt.createObject("a");
    GameObject& b = rt.createObject("b");
    a.addComponent<Chain>().other = b;
    b.addComponent<Chain>().other = a;  // each takes the other down
    rt.destroyImmediate(a);
    EXPECT_EQ(rt.objectCount(), 0u);
    driver.frames(1);
}

}  // namespace
}  // namespace enginetest
