/*
 * Feeds JSON text to a clip library and checks the poses sampled from it. load() returns an empty
 * string on success and the reason otherwise, so each test compares that first. Clips are then
 * looked up by name with find(), which gives null for a clip that was left out, and sampled at a
 * time in seconds.
 */
#include "app/tebrun/Clips.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using tebrun::ClipLibrary;
using tebrun::Pose;

TEST(Clips, SamplesKeysLinearlyAndHoldsTheEnds) {
    ClipLibrary lib;
    ASSERT_EQ(lib.load(R"({"clips":{"pop":{"duration":0.4,"tracks":{"scale":[[0,0.5],[0.2,1.5],[0.4,1]],
                                                             "alpha":[[0.1,0],[0.3,1]]}}}})"),
              "");
    const auto* c = lib.find("pop");
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->sample(0).scale, 0.5f);
    // Halfway between the keys at 0 and 0.2: 0.5 + 0.5 x (1.5 - 0.5) = 1.0.
    EXPECT_FLOAT_EQ(c->sample(0.1f).scale, 1.0f);
    EXPECT_FLOAT_EQ(c->sample(0.3f).scale, 1.25f);
    EXPECT_FLOAT_EQ(c->sample(5).scale, 1.0f);   // the last key holds
    EXPECT_FLOAT_EQ(c->sample(0).alpha, 0.0f);   // before the first key: the first value
    EXPECT_FLOAT_EQ(c->sample(0.2f).alpha, 0.5f);
    EXPECT_FLOAT_EQ(c->sample(0.2f).dx, 0.0f);   // no track: untouched
}

TEST(Clips, EaseBendsTheWholeClip) {
    ClipLibrary lib;
    // The track runs from 720 to 0, so at half time three quarters of the way leaves 720 x 0.25 =
    // 180; without the ease it would be 360.
    ASSERT_EQ(lib.load(R"({"clips":{"in":{"duration":1,"ease":"out","tracks":{"x":[[0,720],[1,0]]}}}})"), "");
    // Out-easing covers three quarters of the way in the first half.
    EXPECT_FLOAT_EQ(lib.find("in")->sample(0.5f).dx, 180.0f);
}

TEST(Clips, BadClipsAreNamedAndLeftOut) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"[]", "the clip library is not a JSON object with \"clips\""},
        {R"({"clips":{"a":{"tracks":{}}}})", "clip \"a\": needs a duration from 0 to 60 seconds"},
        {R"({"clips":{"a":{"duration":1,"tracks":{"spin":[[0,1]]}}}})", "clip \"a\": unknown track \"spin\""},
        {R"({"clips":{"a":{"duration":1,"tracks":{"x":[[1,0],[0,1]]}}}})",
         "clip \"a\": track \"x\" keys go back in time"},
        {R"({"clips":{"a":{"duration":1,"tracks":{"x":[[0]]}}}})", "clip \"a\": track \"x\" needs [time, value] keys"},
    };
    // A new library for each case keeps an earlier load from affecting the lookup of "a".
    for (const auto& c : cases) {
        ClipLibrary lib;
        EXPECT_EQ(lib.load(c.json), c.error) << c.json;
        EXPECT_EQ(lib.find("a"), nullptr);
    }
}

TEST(Clips, ShippedLibraryHasTheBoardAndLevelClips) {
    std::ifstream in(std::string(TEBRUN_SOURCE_DIR) + "/assets/clips.json");
    std::stringstream ss;
    ss << in.rdbuf();
    ClipLibrary lib;
    // A failed load stops the test here, while the lookups below use EXPECT so that one run
    // reports every missing name.
    ASSERT_EQ(lib.load(ss.str()), "");
    for (const char* name : {"KapanButon", "KapanButon 1", "AçılButon", "AçılButon 1", "LevelAçılKapan",
                             "animLevel1", "animLevel10", "animLevelGeri3", "Sağİç", "Kapan1"})
        EXPECT_NE(lib.find(name), nullptr) << name;
}
