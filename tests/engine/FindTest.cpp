// Finding objects by tag, name and path.

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

// Checks which look-ups see hidden objects and how tags, names and paths resolve. FindTest builds
// a panel with one tagged child, hides either of them or neither, runs one kind of query and
// compares the hit with the expected one. The remaining tests cover the order of results, path
// strings, ambiguous names, reparenting and searches by component type. They work on a fresh
// runtime per test, so the counts include nothing left over from another.
enum class Hide { None, Self, Parent };
enum class Query { Tag, AllTags, Name, Path, Anywhere };

struct FindCase {
    const char* name;
    Hide hide;
    Query query;
    // For AllTags a hit means a list of exactly one entry; for the other queries it means the core
    // object itself.
    bool found;
    friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }
};

class FindTest : public EngineFixture, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, SeesActiveObjectsOnlyExceptTheScriptLookUp) {
    const FindCase& c = GetParam();
    GameObject& panel = rt.createObject("panel");
    GameObject& core = rt.createObject("core", &panel);
    core.setTag("Core");
    if (c.hide == Hide::Self) core.setActive(false);
    // Core's own active flag stays set here, so a look-up that tested just that flag would wrongly
    // find it.
    if (c.hide == Hide::Parent) panel.setActive(false);
    bool found = false;
    switch (c.query) {
        case Query::Tag:
            // Comparing addresses makes a hit on some other object count as not found.
            found = rt.findWithTag("Core") == &core;
            break;
        case Query::AllTags:
            found = rt.findGameObjectsWithTag("Core").size() == 1;
            break;
        case Query::Name:
            found = rt.find("core") == &core;
            break;
        case Query::Path:
            found = rt.find("panel/core") == &core;
            break;
        case Query::Anywhere:
            found = rt.findAnywhere("core") == &core;
            break;
    }
    EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(Finds, FindTest,
                         ::testing::Values(FindCase{"tagActive", Hide::None, Query::Tag, true},
                                           FindCase{"tagHidden", Hide::Self, Query::Tag, false},
                                           FindCase{"tagParentHidden", Hide::Parent, Query::Tag, false},
                                           FindCase{"allTagsHidden", Hide::Self, Query::AllTags, false},
                                           FindCase{"allTagsActive", Hide::None, Query::AllTags, true},
                                           FindCase{"nameActive", Hide::None, Query::Name, true},
                                           FindCase{"nameHidden", Hide::Parent, Query::Name, false},
                                           FindCase{"pathActive", Hide::None, Query::Path, true},
                                           FindCase{"pathHidden", Hide::Self, Query::Path, false},
                                           FindCase{"anywhereSeesHidden", Hide::Parent, Query::Anywhere, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, FindAllByTagReturnsEveryActiveMatchInTreeOrder) {
    GameObject& a = rt.createObject("a");
    a.setTag("Row");
    GameObject& b = rt.createObject("b", &a);
    b.setTag("Row");
    // Sits between b and c in creation order: without the active check the list would have four
    // entries and c would move to index 3.
    GameObject& hidden = rt.createObject("hidden");
    hidden.setTag("Row");
    hidden.setActive(false);
    GameObject& c = rt.createObject("c");
    c.setTag("Row");
    const std::vector<ObjectRef> rows = rt.findGameObjectsWithTag("Row");
    // An assertion that ends the test, because indexing a shorter list below would run out of
    // bounds.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], &a);
    EXPECT_EQ(rows[1], &b);
    EXPECT_EQ(rows[2], &c);
}

TEST_F(EngineFixture, PathsAndChildLookUps) {
    GameObject& map = rt.createObject("levelMap");
    GameObject& page = rt.createObject("page[1]", &map);
    GameObject& button = rt.createObject("level[3]", &page);
    // The button keeps its own flag but is now inactive through its parent, which is why the find
    // by full path below comes back empty.
    page.setActive(false);
    EXPECT_EQ(button.path(), "levelMap/page[1]/level[3]");
    EXPECT_EQ(map.findChild("page[1]/level[3]"), &button);  // child look-ups see hidden objects
    EXPECT_FALSE(map.findChild("page[1]/level[4]"));
    EXPECT_FALSE(rt.find("levelMap/page[1]/level[3]"));
    EXPECT_EQ(rt.findAnywhere("levelMap/page[1]/level[3]"), &button);
}

TEST_F(EngineFixture, AnAmbiguousBareNameIsRefusedWithAReason) {
    rt.createObject("a").createChild("ok");
    rt.createObject("b").createChild("ok");
    // Two objects share the name, so the look-up returns nothing and logs why instead of picking
    // one. The path b/ok singles one out.
    EXPECT_FALSE(rt.findAnywhere("ok"));
    EXPECT_TRUE(logs.contains("\"ok\" is not unique"));
    EXPECT_TRUE(rt.findAnywhere("b/ok"));
}

TEST_F(EngineFixture, ReparentingRefusesCyclesAndFollowsTheNewParentsActivity) {
    GameObject& a = rt.createObject("a");
    GameObject& b = rt.createObject("b", &a);
    // Moving an object under itself is refused like a real cycle, which brings the message count
    // below to two.
    b.setParent(&b);
    a.setParent(&b);  // under its own child
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(logs.count("cannot move under its own descendant"), 2u);
    GameObject& hidden = rt.createObject("hidden");
    hidden.setActive(false);
    // The move succeeds and b turns inactive through its new parent, although its own flag is
    // still set; that is why moving it to the root is enough to revive it.
    b.setParent(&hidden);
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_EQ(b.path(), "hidden/b");
    b.setParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_EQ(rt.find("b"), &b);
}

// Carries no data, since the searches match on the type alone.
class Partner : public Component {};

TEST_F(EngineFixture, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject& hidden = rt.createObject("hidden");
    hidden.addComponent<Partner>();
    hidden.setActive(false);
    EXPECT_FALSE(rt.findObjectOfType<Partner>());
    EXPECT_TRUE(rt.findObjectOfType<Partner>(true));
    EXPECT_EQ(rt.findObjectsOfType<Partner>(true).size(), 1u);
}

}  // namespace
}  // namespace enginetest
