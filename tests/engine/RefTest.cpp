// Weak handles: empty after destroy, logged once when used empty, never dangling.

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Checks that Ref and ObjectRef are weak handles, which read empty once their target or the whole
// runtime is gone. Holder serves as a target for handles and, through its unbound label, as the
// user of an empty one. The parameterized test compares deferred with immediate destruction; the
// others cover reused slots, calls through empty handles, conversion to a base type and
// comparison.
class Holder : public Component {
public:
    int value{0};
    Ref<Text> label;
    void setLabel() { label->text = "set"; }
};

struct RefCase {
    const char* name;
    bool immediate;
    // Tested only for being above zero: 1 means the handle still reads full right after the
    // destroy call, 0 that it is already empty.
    int framesBeforeEmpty;
    friend void PrintTo(const RefCase& c, std::ostream* os) { *os << c.name; }
};

class RefAfterDestroyTest : public EngineFixture, public ::testing::WithParamInterface<RefCase> {};

TEST_P(RefAfterDestroyTest, ReadsEmpty) {
    GameObject& obj = rt.createObject("o");
    Ref<Holder> holder = obj.addComponent<Holder>();
    ObjectRef objRef = obj;
    if (GetParam().immediate)
        rt.destroyImmediate(obj);
    else
        rt.destroy(obj);
    EXPECT_EQ(static_cast<bool>(holder), GetParam().framesBeforeEmpty > 0);
    driver.frames(1);
    EXPECT_FALSE(holder);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(holder.get(), nullptr);
    EXPECT_EQ(objRef.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Destroy, RefAfterDestroyTest,
                         ::testing::Values(RefCase{"deferred", false, 1}, RefCase{"immediate", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, AReusedSlotDoesNotReviveAnOldHandle) {
    GameObject& first = rt.createObject("first");
    Ref<Holder> old = first.addComponent<Holder>();
    ObjectRef oldObj = first;
    rt.destroyImmediate(first);
    driver.frames(1);
    GameObject& second = rt.createObject("second");  // takes the freed slots
    Ref<Holder> fresh = second.addComponent<Holder>();
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldObj);
    EXPECT_TRUE(fresh);
    // The slot is the same, so something besides it has to tell the two targets apart.
    EXPECT_NE(old, fresh);
}

TEST_F(EngineFixture, UsingAnEmptyHandleIsLoggedOnceAndDoesNothing) {
    GameObject& obj = rt.createObject("o");
    Holder& h = obj.addComponent<Holder>();
    Text& realText = rt.createObject("label").addComponent<Text>();
    realText.text = "kept";
    h.setLabel();  // never bound
    h.setLabel();
    // Two uses give one entry, and the other Text in the runtime is left unchanged.
    EXPECT_EQ(logs.count("empty reference to engine::Text used"), 1u);
    EXPECT_EQ(realText.text, "kept");

    ObjectRef gone = rt.createObject("gone");
    rt.destroyImmediate(gone);
    gone->setActive(false);  // reaches the inert stand-in
    gone->setTag("X");
    EXPECT_EQ(logs.count("empty reference to GameObject used"), 1u);
    EXPECT_FALSE(rt.findWithTag("X"));
    EXPECT_FALSE(gone->getComponent<Holder>());  // chains stay safe
}

TEST_F(EngineFixture, ARefConvertsToItsBaseAndComparesByTarget) {
    GameObject& obj = rt.createObject("o");
    Ref<Button> button = obj.addComponent<Button>();
    Ref<Component> base = button;
    EXPECT_EQ(base.get(), static_cast<Component*>(button.get()));
    EXPECT_TRUE(button == obj.getComponent<Button>());
    // A component the object does not have comes back as an empty handle.
    EXPECT_FALSE(obj.getComponent<Slider>());
}

TEST(RefWithoutRuntime, ReadsEmptyOnceTheRuntimeIsGone) {
    // Both handles outlive the runtime, so testing them afterwards must not depend on its memory.
    Ref<Text> text;
    ObjectRef obj;
    {
        Runtime rt;
        GameObject& o = rt.createObject("o");
        text = o.addComponent<Text>();
        obj = o;
        EXPECT_TRUE(text);
    }
    EXPECT_FALSE(text);
    EXPECT_FALSE(obj);
}

}  // namespace
}  // namespace enginetest
