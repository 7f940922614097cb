/*
 * Creates the screen's sound sources as children of one "audio" object, gives the two musics to
 * the player component and returns all the handles for other builders to wire. The player in
 * ctx.partners must exist before the call.
 */
#include "game/screens/AudioSources.hpp"

#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

AudioSources buildAudioSources(PanelContext& ctx) {
    auto& rt = ctx.rt;
    engine::GameObject& audio = style::object(rt, nullptr, "audio", engine::Rect{});
    auto source = [&](const char* name, const char* clip, const char* group, bool loop) {
        engine::GameObject& o = style::object(rt, &audio, name, engine::Rect{});
        auto& s = o.addComponent<engine::AudioSource>();
        s.clip = clip;
        s.mixerGroup = group;
        s.loop = loop;
        return engine::Ref<engine::AudioSource>(&s);
    };
    AudioSources a;
    a.music1 = source("music1", "music1", "vMus", true);
    // Only music1 starts by itself; music2 loops too but waits to be started.
    a.music1->playOnAwake = true;
    a.music2 = source("music2", "music2", "vMus", true);
    a.besDone = source("besDone", "done", "vSes", false);
    a.besFail = source("besFail", "fail", "vSes", false);
    // Plays the same clip as the answer round's wrong-answer sound.
    a.refused = source("refused", "wrong", "vSes", false);
    a.tick = source("tick", "tick", "vSes", false);

    RegisterPlayer& player = *ctx.partners.player;
    player.music1 = a.music1;
    player.music2 = a.music2;
    return a;
}

}  // namespace screens
