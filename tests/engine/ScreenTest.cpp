// Screens by name, survivors, loads requested from callbacks, templates.

#include <algorithm>

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Checks how the runtime swaps one named screen for another: which objects outlive the swap and at
// which moment a requested load takes effect. The fixture registers two builders, each making one
// root object with a recorder that writes its callbacks into the shared trace, so a test can read
// existence from the runtime and order from the trace. A load called straight from a test body
// happens at once, while one asked for from an update, a click or an awake is held until a frame
// boundary. The last tests cover templates and a builder that throws.
class Loader : public Component {
public:
    std::string screen;
    int updates{0};
    void update() override {
        // Frame 1 brings the count to 1 and frame 2 to 2, so one quiet frame passes first. Testing
        // for equality keeps it to a single request.
        if (++updates == 2) loadScreen(screen);
    }
};

struct Fixture : EngineFixture {
    Fixture() {
        rt.screens().add("menu", [this](Runtime& r) {
            GameObject& o = r.createObject("menuRoot");
            addRecorder(o, trace, "menu");
        });
        rt.screens().add("game", [this](Runtime& r) {
            GameObject& o = r.createObject("gameRoot");
            addRecorder(o, trace, "game");
        });
    }
};

TEST_F(Fixture, LoadingAScreenReplacesAllButTheSurvivors) {
    GameObject& keeper = rt.createObject("languageHolder");
    Recorder& kept = addRecorder(keeper, trace, "keeper");
    rt.dontDestroyOnLoad(keeper);
    GameObject& stray = rt.createObject("stray");
    // Taken before the load because the plain reference dangles once the object is destroyed,
    // while this one can still be asked and turns false.
    const ObjectRef strayRef = stray;
    ASSERT_TRUE(rt.loadScreen("menu"));
    EXPECT_FALSE(strayRef);
    EXPECT_TRUE(rt.find("menuRoot"));
    ASSERT_TRUE(rt.loadScreen("game"));
    EXPECT_FALSE(rt.find("menuRoot"));
    EXPECT_TRUE(rt.find("gameRoot"));
    EXPECT_EQ(rt.find("languageHolder"), &keeper);
    EXPECT_EQ(rt.currentScreen(), "game");
    // The loads above ran no frames, so the keeper's update count is exactly the two frames run
    // here.
    driver.frames(2);
    EXPECT_EQ(kept.updates, 2);
    EXPECT_EQ(countOf(trace, "menu.onDestroy"), 1);
    EXPECT_EQ(countOf(trace, "keeper.onDestroy"), 0);
}

TEST_F(Fixture, AnUnknownScreenIsLoggedAndChangesNothing) {
    rt.loadScreen("menu");
    EXPECT_FALSE(rt.loadScreen("dörtlü"));
    EXPECT_TRUE(logs.contains("unknown screen \"dörtlü\""));
    EXPECT_TRUE(rt.find("menuRoot"));
    EXPECT_EQ(rt.currentScreen(), "menu");
}

TEST_F(Fixture, ALoadFromAnUpdateHappensAtTheFrameBoundary) {
    rt.loadScreen("menu");
    GameObject& loaderObj = rt.createObject("loader");
    auto& loader = loaderObj.addComponent<Loader>();
    loader.screen = "game";
    GameObject& later = rt.createObject("later");
    addRecorder(later, trace, "later");
    driver.frames(1);  // start
    trace.clear();
    // frame 2: the loader asks in its update; the rest of the frame still runs on the old screen
    rt.frame(0.01);
    EXPECT_EQ(trace.front(), "menu.update");
    const auto laterUpdate = std::find(trace.begin(), trace.end(), "later.update");
    const auto gameAwake = std::find(trace.begin(), trace.end(), "game.awake");
    ASSERT_NE(laterUpdate, trace.end());
    ASSERT_NE(gameAwake, trace.end());
    // Both iterators point into the same trace, so comparing them compares the order of events.
    // The two checks above are needed first: an event that never happened would give end().
    EXPECT_LT(laterUpdate, gameAwake);
    EXPECT_TRUE(rt.find("gameRoot"));
    EXPECT_FALSE(rt.find("loader"));
    EXPECT_EQ(rt.currentScreen(), "game");
}

TEST_F(Fixture, ALoadFromAClickWaitsForTheNextFrame) {
    rt.loadScreen("menu");
    Button& play = rt.createObject("play").addComponent<Button>();
    play.onClick.addListener([this] { rt.loadScreen("game"); });
    play.click();
    EXPECT_TRUE(rt.find("menuRoot"));
    // Between the click and the next frame the request exists only as the pending name, and the
    // old screen stays whole.
    EXPECT_EQ(rt.pendingScreen(), std::optional<std::string>("game"));
    rt.frame(0.01);
    EXPECT_TRUE(rt.find("gameRoot"));
    EXPECT_FALSE(rt.find("menuRoot"));
}

class LoadsInAwake : public Component {
public:
    void awake() override { loadScreen("menu"); }
};

TEST_F(Fixture, ALoadAskedWhileAScreenBuildsWaitsForTheNextBoundary) {
    rt.screens().add("router", [](Runtime& r) { r.createObject("router").addComponent<LoadsInAwake>(); });
    rt.loadScreen("router");
    EXPECT_EQ(rt.currentScreen(), "router");  // no nested load from inside the build
    EXPECT_TRUE(rt.find("router"));
    rt.frame(0.01);
    EXPECT_EQ(rt.currentScreen(), "menu");
    EXPECT_FALSE(rt.find("router"));
}

TEST_F(Fixture, OnlyRootObjectsSurviveLoads) {
    GameObject& root = rt.createObject("root");
    GameObject& child = rt.createObject("child", &root);
    rt.dontDestroyOnLoad(child);
    EXPECT_TRUE(logs.contains("\"root/child\" is not a root object"));
    const ObjectRef childRef = child;
    rt.loadScreen("menu");
    EXPECT_FALSE(childRef);
}

class Needy : public Component {
public:
    bool sawChild{false};
    void awake() override { sawChild = static_cast<bool>(gameObject().findChild("label")); }
};

TEST_F(EngineFixture, ATemplateBuildsAFreshTreeEachTime) {
    GameObject& parent = rt.createObject("board");
    int builds = 0;
    const Template numberButton("number", [&](GameObject& root) {
        ++builds;
        // Added before the label on purpose: if awake ran as soon as the component was added,
        // findChild would miss the label and sawChild would stay false.
        root.addComponent<Needy>();
        root.createChild("label").addComponent<Text>().text = "7";
    });
    ObjectRef a = numberButton.instantiate(rt, &parent, {10, 20});
    ObjectRef b = rt.instantiate(numberButton, &parent, {30, 40});
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(a->rect.x, 10);
    EXPECT_EQ(b->rect.y, 40);
    EXPECT_TRUE(a->getComponent<Needy>()->sawChild);  // awake after the whole tree exists
    a->findChild("label")->getComponent<Text>()->text = "changed";
    EXPECT_EQ(b->findChild("label")->getComponent<Text>()->text, "7");
    EXPECT_EQ(parent.children().size(), 2u);
}

TEST_F(EngineFixture, AScreenBuilderThatThrowsIsLogged) {
    // The object made before the throw stays, as nothing is rolled back, and loadScreen still
    // returns true, unlike for an unknown name.
    rt.screens().add("broken", [](Runtime& r) {
        r.createObject("half");
        throw std::runtime_error("missing level table");
    });
    EXPECT_TRUE(rt.loadScreen("broken"));
    EXPECT_TRUE(logs.contains("missing level table"));
    EXPECT_TRUE(rt.find("half"));
}

}  // namespace
}  // namespace enginetest
