// Clip library and clip playback in game time.

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Tweens in panelOpen overlap on purpose. Scale names no duration and runs for the whole 0.5 s,
// fade is done at 0.25 s, and position waits 0.25 s and then uses the rest of the clip. One event
// lies in the middle and one exactly on the end. The expected poses and progress values below are
// worked out from these numbers, so change them together.
constexpr const char* kClips = R"({"clips": [
  {"name": "panelOpen", "duration": 0.5,
   "tweens": [{"property": "scale", "from": [0, 0], "to": [1, 1]},
              {"property": "fade", "from": 0, "to": 1, "duration": 0.25},
              {"property": "position", "from": [0, -100], "to": [0, 0], "delay": 0.25}],
   "events": [{"time": 0.25, "name": "half"}, {"time": 0.5, "name": "opened"}]},
  {"name": "pulse", "duration": 0.2, "loop": true,
   "tweens": [{"property": "scale", "from": 1, "to": 1.2, "ease": "outQuad"}]}
]})";

// Loads both clips into the runtime's library before each test body. EXPECT is used because the
// ASSERT macros return from the function, which a constructor does not allow.
struct AnimationFixture : EngineFixture {
    AnimationFixture() {
        const auto result = rt.clips().load(kClips);
        EXPECT_TRUE(result.ok());
        EXPECT_EQ(result.loaded, 2u);
    }
};

// One sample: the game time in seconds after the clip is restarted, and the pose expected then, in
// the order offset, scale, alpha. PrintTo makes a failure show the case name instead of raw bytes.
struct PoseCase {
    const char* name;
    double at;
    Pose pose;
    friend void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second test base
// class beside the one from the fixture.
class PoseTest : public AnimationFixture, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(PoseTest, TweensAreSampledByGameTime) {
    GameObject& obj = rt.createObject("panel");
    obj.play("panelOpen");
    // The object was given no Animator by hand: play adds one, and this dereference relies on it.
    Animator& a = *obj.getComponent<Animator>();
    driver.frames(1);  // the animator starts; from here each frame advances it
    // Playing again sets the elapsed time back to zero, so the advance below is measured from here
    // and not from the play before the first frame.
    a.play("panelOpen");
    driver.advance(GetParam().at);
    const Pose p = a.pose();
    const Pose& e = GetParam().pose;
    EXPECT_NEAR(p.scale.x, e.scale.x, 1e-4);
    EXPECT_NEAR(p.scale.y, e.scale.y, 1e-4);
    EXPECT_NEAR(p.alpha, e.alpha, 1e-4);
    // The offset spans 100 units where scale and alpha span 1, hence the wider tolerance.
    EXPECT_NEAR(p.offset.y, e.offset.y, 1e-3);
}

// At 0.1 s scale is 0.1 / 0.5 = 0.2 and alpha 0.1 / 0.25 = 0.4, while position still holds its
// start value during the delay. At 0.35 s position is 0.1 s into its 0.25 s, or 40 percent, so y
// is -60. Well past the end the last pose is held.
INSTANTIATE_TEST_SUITE_P(Poses, PoseTest,
                         ::testing::Values(PoseCase{"start", 0.0, {{0, -100}, {0, 0}, 0}},
                                           PoseCase{"fifth", 0.1, {{0, -100}, {0.2f, 0.2f}, 0.4f}},
                                           PoseCase{"half", 0.25, {{0, -100}, {0.5f, 0.5f}, 1}},
                                           PoseCase{"positionMoving", 0.35, {{0, -60}, {0.7f, 0.7f}, 1}},
                                           PoseCase{"endHeld", 2.0, {{0, 0}, {1, 1}, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationFixture, AClipRunsInGameTimeAndFiresItsEventsOnce) {
    GameObject& obj = rt.createObject("panel");
    Animator& a = obj.addComponent<Animator>();
    std::vector<std::string> events;
    int finished = 0;
    // Listeners are added before the clip plays, so no event can be missed. They capture locals by
    // reference, which outlive the last advance.
    a.onEvent.addListener([&](const std::string& e) { events.push_back(e); });
    a.onFinished.addListener([&](const std::string&) { ++finished; });
    driver.frames(1);
    obj.play("panelOpen");
    // With the time scale at zero, three seconds of driving must not move the clip.
    rt.setTimeScale(0);
    driver.advance(3.0);
    EXPECT_EQ(a.progress(), 0.0);
    rt.setTimeScale(1);
    driver.advance(0.3);
    // 0.3 s of 0.5 s is 0.6: past the event at 0.25 s but short of the one at 0.5 s.
    EXPECT_NEAR(a.progress(), 0.6, 1e-9);
    EXPECT_EQ(events, std::vector<std::string>{"half"});
    // Runs far past the end. The event that lies exactly on the end must still fire, the earlier
    // one must not repeat, and finishing is reported once.
    driver.advance(1.0);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(events, (std::vector<std::string>{"half", "opened"}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(obj.lastClip(), "panelOpen");
}

TEST_F(AnimationFixture, ALoopingClipKeepsPlaying) {
    GameObject& obj = rt.createObject("star");
    obj.play("pulse");
    // Several times the 0.2 s clip length, so the elapsed time has to wrap round instead of
    // growing or stopping at the end.
    driver.advance(1.03);
    Animator& a = *obj.getComponent<Animator>();
    EXPECT_TRUE(a.isPlaying());
    EXPECT_LT(a.elapsed(), 0.2);
}

// The log line is limited per clip name, not per object: three plays on two objects give one line.
// The name and the play count are still recorded on the object, though nothing is playing.
TEST_F(AnimationFixture, AnUnknownClipIsLoggedOnceAndStillRecorded) {
    GameObject& obj = rt.createObject("panel");
    obj.play("nope");
    obj.play("nope");
    rt.createObject("other").play("nope");
    EXPECT_EQ(logs.count("unknown clip \"nope\""), 1u);
    EXPECT_EQ(obj.lastClip(), "nope");
    EXPECT_FALSE(obj.getComponent<Animator>()->isPlaying());
    EXPECT_EQ(obj.getComponent<Animator>()->playCount(), 2u);
}

// One faulty library text, with the number of clips that must still be accepted from it.
struct BrokenCase {
    const char* name;
    const char* json;
    std::size_t loaded;
    const char* error;  // part of the first error line
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenLibraryTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLibraryTest, RejectsTheBadClipAndKeepsTheGoodOnes) {
    ClipLibrary lib;
    const auto r = lib.load(GetParam().json);
    EXPECT_EQ(r.loaded, GetParam().loaded);
    // Guards the front() below, which is undefined on an empty list.
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors.front().find(GetParam().error), std::string::npos) << r.errors.front();
    EXPECT_EQ(lib.size(), GetParam().loaded);
}

// The nameless clip comes first and the good one second, which shows that loading goes on after a
// rejected clip.
constexpr const char* kBroken0 = R"({"clips":[{"duration":1},{"name":"ok","duration":1}]})";
constexpr const char* kBroken1 = R"({"clips":[{"name":"a","duration":0}]})";
constexpr const char* kBroken2 =
    R"({"clips":[{"name":"a","duration":1,"tweens":[{"property":"spin","from":0,"to":1}]}]})";
constexpr const char* kBroken3 =
    R"({"clips":[{"name":"a","duration":1,"tweens":[{"property":"position","from":[1],"to":[0,0]}]}]})";
// The event at 2 s lies beyond the clip's 1 s.
constexpr const char* kBroken4 = R"({"clips":[{"name":"a","duration":1,"events":[{"time":2,"name":"x"}]}]})";
constexpr const char* kBroken5 =
    R"({"clips":[{"name":"a","duration":1,"tweens":[{"property":"fade","from":0,"to":1,"ease":"bounce"}]}]})";

// The first two cases fail on the document as a whole: cut-off JSON, and an object without a
// "clips" array. The others are refused for a fault inside one clip, and only kBroken0 has a good
// clip left to count.
INSTANTIATE_TEST_SUITE_P(Broken, BrokenLibraryTest,
                         ::testing::Values(BrokenCase{"notJson", "{\"clips\": [", 0, "not valid JSON"},
                                           BrokenCase{"noClipsArray", "{\"clip\": 1}", 0, "needs {\"clips\""},
                                           BrokenCase{"noName", kBroken0, 1, "needs a name"},
                                           BrokenCase{"zeroDuration", kBroken1, 0, "duration must be"},
                                           BrokenCase{"unknownProperty", kBroken2, 0,
                                                      "unknown tween property \"spin\""},
                                           BrokenCase{"badVector", kBroken3, 0, "[x, y]"},
                                           BrokenCase{"eventOutside", kBroken4, 0, "outside the clip"},
                                           BrokenCase{"badEase", kBroken5, 0, "unknown ease"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened is reported through the same result as bad content, not by an
// exception.
TEST(ClipLibraryFile, AMissingFileIsReported) {
    ClipLibrary lib;
    const auto r = lib.loadFile("/nonexistent/clips.json");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.errors.front().find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace enginetest
