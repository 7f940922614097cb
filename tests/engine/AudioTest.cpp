// Audio state the app's output renders.

#include "Fixture.hpp"

namespace enginetest {
namespace {

using namespace engine;

TEST_F(EngineFixture, AnAudioSourceTracksPlayStopAndOneShots) {
    GameObject& obj = rt.createObject("music");
    AudioSource& s = obj.addComponent<AudioSource>();
    s.clip = "theme";
    EXPECT_FALSE(s.isPlaying());
    s.play();
    s.play();  // a second play restarts: the output sees a new serial
    EXPECT_TRUE(s.isPlaying());
    // The serial counts plays, so a restart can be noticed although isPlaying stays true
    // throughout.
    EXPECT_EQ(s.playSerial(), 2u);
    s.playOneShot("click");
    // An empty name is ignored: the one-shot serial stays at 1 and the last name stays "click".
    s.playOneShot("");
    EXPECT_EQ(s.oneShotSerial(), 1u);
    EXPECT_EQ(s.lastOneShot(), "click");
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(EngineFixture, PlayOnAwakeStartsWithTheObject) {
    GameObject& obj = rt.createObject("music");
    // The object is inactive while the source is added and set up, so the clip and the playOnAwake
    // flag are in place before activation starts the sound.
    obj.setActive(false);
    AudioSource& s = obj.addComponent<AudioSource>();
    s.clip = "theme";
    s.playOnAwake = true;
    EXPECT_FALSE(s.isPlaying());
    obj.setActive(true);
    EXPECT_TRUE(s.isPlaying());
}

struct MixerCase {
    const char* name;
    std::string param;
    float value;
    bool accepted;
    friend void PrintTo(const MixerCase& c, std::ostream* os) { *os << c.name; }
};

class MixerTest : public ::testing::TestWithParam<MixerCase> {};

// A refused name or value must leave nothing stored. Each case has a fresh mixer, so the "nan"
// case cannot find the MusicVol that "volumeDb" set.
TEST_P(MixerTest, StoresNamedParameters) {
    AudioMixer mixer;
    const MixerCase& c = GetParam();
    EXPECT_EQ(mixer.setFloat(c.param, c.value), c.accepted);
    // A marker value that no case uses; a failed getFloat must leave it untouched.
    float out = 123;
    EXPECT_EQ(mixer.getFloat(c.param, out), c.accepted);
    if (c.accepted) {
        EXPECT_FLOAT_EQ(out, c.value);
    } else {
        EXPECT_FLOAT_EQ(out, 123);
    }
}

INSTANTIATE_TEST_SUITE_P(Params, MixerTest,
                         ::testing::Values(MixerCase{"volumeDb", "MusicVol", -80.0f, true},
                                           MixerCase{"zero", "SfxVol", 0.0f, true},
                                           MixerCase{"emptyName", "", 1.0f, false},
                                           MixerCase{"nan", "MusicVol", std::nanf(""), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Listener volume and mixer parameters are separate state: setting one leaves the other as it was.
// This getFloat overload returns an optional, so an unset name gives nullopt and cannot be
// mistaken for a stored 0.
TEST_F(EngineFixture, TheListenerAndMixerBelongToTheRuntime) {
    rt.audioListener().volume = 0;  // global mute
    rt.audioMixer().setFloat("MusicVol", -20);
    EXPECT_EQ(rt.audioListener().volume, 0);
    EXPECT_EQ(rt.audioMixer().getFloat("MusicVol"), std::optional<float>(-20));
    EXPECT_EQ(rt.audioMixer().getFloat("Other"), std::nullopt);
}

}  // namespace
}  // namespace enginetest
