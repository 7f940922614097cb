// Widgets as a player meets them.

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Drives buttons, sliders, toggles and input fields as a player would and checks what their
// listeners hear. Clicks, drags and typing are ignored where the tests hide or disable the widget.
// Slider values are clamped or rounded and typed text is cut to its limit before the result is
// compared with the old value, and a change event goes out only if the two differ. Other tests
// cover the life of listeners: those bound to a destroyed component fall silent, and the list may
// be altered while a click is being delivered.
struct ClickCase {
    const char* name;
    bool interactable;
    bool selfActive;
    bool parentActive;
    int clicks;
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonClickTest : public EngineFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickTest, ReachesListenersOnlyWhenShownAndInteractable) {
    const ClickCase& c = GetParam();
    GameObject& panel = rt.createObject("panel");
    GameObject& obj = rt.createObject("temizleButton", &panel);
    Button& b = obj.addComponent<Button>();
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    b.interactable = c.interactable;
    // The two flags are independent. In the "parentHidden" row the button's own flag stays true,
    // and the panel's false flag is enough to stop the click.
    obj.setActive(c.selfActive);
    panel.setActive(c.parentActive);
    b.click();
    EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ButtonClickTest,
                         ::testing::Values(ClickCase{"shown", true, true, true, 1},
                                           ClickCase{"notInteractable", false, true, true, 0},
                                           ClickCase{"hidden", true, false, true, 0},
                                           ClickCase{"parentHidden", true, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class Panel : public Component {
public:
    // Points at a counter owned by the test, so the count can still be read after the panel is
    // gone. It must be set before open runs, which writes through it unchecked.
    int* opened{nullptr};
    void open() { ++*opened; }
};

TEST_F(EngineFixture, AListenerOfADestroyedComponentIsSkipped) {
    Button& b = rt.createObject("b").addComponent<Button>();
    GameObject& panelObj = rt.createObject("panel");
    Panel& panel = panelObj.addComponent<Panel>();
    int opened = 0;
    panel.opened = &opened;
    b.onClick.addListener(&panel, &Panel::open);
    b.click();
    EXPECT_EQ(opened, 1);
    rt.destroyImmediate(panelObj);
    // This click falls between the destruction and the freeing of the memory, the last one after
    // both. The listener must be skipped at each of the two moments.
    b.click();
    driver.frames(1);  // the panel's memory is freed now
    b.click();
    EXPECT_EQ(opened, 1);
}

TEST_F(EngineFixture, ListenersMayRemoveThemselvesAndOthersWhileAClickIsDelivered) {
    Button& b = rt.createObject("b").addComponent<Button>();
    ListenerToken second = 0;
    // The lambda captures both tokens by reference, because neither has its value yet when the
    // lambda is made. They are filled in by the time the click reads them.
    ListenerToken first = b.onClick.addListener([&] {
        trace.push_back("first");
        b.onClick.removeListener(first);
        b.onClick.removeListener(second);
    });
    second = b.onClick.addListener([&] { trace.push_back("second"); });  // this click still reaches it
    // Each click adds one more "added" listener, which first runs on the following click. Click 1
    // records "first" and "second"; click 2 finds those removed and runs only the "added" from
    // click 1, so it appears once.
    b.onClick.addListener([&] { b.onClick.addListener([&] { trace.push_back("added"); }); });
    b.click();
    b.click();
    EXPECT_EQ(trace, (Trace{"first", "second", "added"}));
}

TEST_F(EngineFixture, ALambdaListenerBoundToAnOwnerDiesWithIt) {
    Slider& s = rt.createObject("s").addComponent<Slider>();
    GameObject& ownerObj = rt.createObject("owner");
    Panel& owner = ownerObj.addComponent<Panel>();
    std::vector<float> seen;
    // The lambda never uses the owner. Passing it only ties the listener's life to that component,
    // so 0.8 goes unreported once the owner is destroyed.
    s.onValueChanged.addListener(&owner, [&](float v) { seen.push_back(v); });
    s.setValue(0.5f);
    rt.destroyImmediate(ownerObj);
    s.setValue(0.8f);
    EXPECT_EQ(seen, std::vector<float>{0.5f});
}

struct SliderCase {
    const char* name;
    float min, max, initial;
    bool wholeNumbers;
    float set;
    float expected;
    int notifications;
    friend void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }
};

class SliderTest : public EngineFixture, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderTest, ClampsAndReportsOnlyChanges) {
    const SliderCase& c = GetParam();
    Slider& s = rt.createObject("sesSlider").addComponent<Slider>();
    s.setRange(c.min, c.max);
    s.wholeNumbers = c.wholeNumbers;
    // Set silently and before the listener exists, so that only the setValue under test can be
    // counted. Range and rounding are already in place at this point.
    s.setValueWithoutNotify(c.initial);
    std::vector<float> reported;
    s.onValueChanged.addListener([&](float v) { reported.push_back(v); });
    s.setValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.expected);
    ASSERT_EQ(static_cast<int>(reported.size()), c.notifications);
    if (c.notifications == 1) {
        EXPECT_FLOAT_EQ(reported[0], c.expected);
    }
}

// The comparison comes after clamping and rounding: 3.0 becomes 1.0, a change from 0.4 but none
// from 1.0, and 2.2 becomes 2, which was already there. NaN is dropped, leaving 0.5; it compares
// false with any bound, so ordinary clamping comparisons would not catch it.
INSTANTIATE_TEST_SUITE_P(Values, SliderTest,
                         ::testing::Values(SliderCase{"sameValue", 0, 1, 0.4f, false, 0.4f, 0.4f, 0},
                                           SliderCase{"change", 0, 1, 0.4f, false, 0.7f, 0.7f, 1},
                                           SliderCase{"aboveMax", 0, 1, 0.4f, false, 3.0f, 1.0f, 1},
                                           SliderCase{"aboveMaxWhenAtMax", 0, 1, 1.0f, false, 3.0f, 1.0f, 0},
                                           SliderCase{"belowMin", -80, 0, -20, false, -200, -80, 1},
                                           SliderCase{"wholeNumbersRound", 0, 10, 2, true, 6.6f, 7, 1},
                                           SliderCase{"wholeNumbersSameAfterRounding", 0, 10, 2, true, 2.2f, 2, 0},
                                           SliderCase{"nanIgnored", 0, 1, 0.5f, false, std::nanf(""), 0.5f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, NarrowingASliderRangeReclampsAndReports) {
    Slider& s = rt.createObject("s").addComponent<Slider>();
    s.setRange(0, 10);
    s.setValue(8);
    int reports = 0;
    s.onValueChanged.addListener([&](float) { ++reports; });
    // The stored 8 no longer fits and becomes 5. That counts as a change, so a listener hears of
    // it although nobody moved the slider.
    s.setRange(0, 5);
    EXPECT_FLOAT_EQ(s.value(), 5);
    EXPECT_EQ(reports, 1);
    s.drag(2);
    EXPECT_EQ(reports, 2);
    s.interactable = false;
    s.drag(3);  // a player cannot move a disabled slider
    EXPECT_FLOAT_EQ(s.value(), 2);
}

TEST_F(EngineFixture, AToggleReportsChangesOnly) {
    Toggle& t = rt.createObject("t").addComponent<Toggle>();
    std::vector<bool> reports;
    t.onValueChanged.addListener([&](bool on) { reports.push_back(on); });
    // Silent, as a new toggle is already off. Only the first click changes the state; the later
    // setIsOn(true) repeats it, and the last click meets a disabled toggle.
    t.setIsOn(false);
    t.click();
    t.setIsOn(true);
    t.interactable = false;
    t.click();
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(reports, std::vector<bool>{true});
}

struct EntryCase {
    const char* name;
    // Counted in letters, not bytes; 0 means no limit.
    std::size_t limit;
    std::string before;
    std::string typed;
    std::string after;
    int valueChanges;
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class InputFieldTest : public EngineFixture, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(InputFieldTest, EntryKeepsTheLimitAndReports) {
    const EntryCase& c = GetParam();
    InputField& f = rt.createObject("kullanıcıAdı").addComponent<InputField>();
    f.characterLimit = c.limit;
    f.text = c.before;
    int changes = 0;
    std::vector<std::string> ended;
    f.onValueChanged.addListener([&](const std::string&) { ++changes; });
    f.onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });
    f.enter(c.typed);
    EXPECT_EQ(f.text, c.after);
    EXPECT_EQ(changes, c.valueChanges);
    // The end of an entry is reported once, even when the text did not change, and it carries the
    // text after the cut rather than what was typed.
    EXPECT_EQ(ended, std::vector<std::string>{c.after});
}

// Each letter of "çğüşö" takes two bytes in UTF-8, so a cut after 3 bytes would split the second
// letter; a limit of 3 keeps "çğü", 6 bytes.
INSTANTIATE_TEST_SUITE_P(Entries, InputFieldTest,
                         ::testing::Values(EntryCase{"plain", 0, "", "ayşe", "ayşe", 1},
                                           EntryCase{"unchangedStillEnds", 0, "ali", "ali", "ali", 0},
                                           EntryCase{"limitCountsLetters", 3, "", "çğüşö", "çğü", 1},
                                           EntryCase{"limitAscii", 4, "", "abcdef", "abcd", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, AHiddenInputFieldTakesNoEntryAndAPasswordShowsBullets) {
    GameObject& obj = rt.createObject("şifre");
    InputField& f = obj.addComponent<InputField>();
    f.contentType = ContentType::Password;
    f.enter("gizli1");
    // One mark for each of the six characters; the stored text stays readable, as the last check
    // shows.
    EXPECT_EQ(f.displayText(), "******");
    obj.setActive(false);
    f.enter("other");
    EXPECT_EQ(f.text, "gizli1");
}

}  // namespace
}  // namespace enginetest
