#include "app/scene/AudioSync.hpp"

#include <algorithm>
#include <cmath>

namespace tebrun {

void AudioSync::sync(engine::Runtime& rt) {
    if (!audio_.ready()) return;
    const engine::AudioListener& listener = rt.audioListener();
    auto gain = [&](const engine::AudioSource& s) {
        float g = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
        if (!s.mixerGroup.empty()) {
            if (auto v = rt.audioMixer().getFloat(s.mixerGroup)) {
                // Linear gains 0..1; a negative value is read as decibels.
                g *= *v < 0 ? std::pow(10.0f, *v / 20.0f) : std::min(*v, 1.0f);
            }
        }
        return g * std::clamp(listener.volume, 0.0f, 1.0f);
    };
    std::map<const engine::AudioSource*, Voice> next;
    for (const auto& ref : rt.findObjectsOfType<engine::AudioSource>(true)) {
        engine::AudioSource* s = ref.get();
        if (!s) continue;
        Voice v;
        if (auto it = voices_.find(s); it != voices_.end() && it->second.source.get() == s)
            v = it->second;
        else
            v.source = ref;
        float g = gain(*s);
        if (s->playSerial() != v.playSerial) {
            v.playSerial = s->playSerial();
            audio_.stop(v.channel);
            v.channel = s->isPlaying() ? audio_.play(s->clip, s->loop, g) : -1;
            if (v.channel < 0 && s->isPlaying() && !s->loop) s->markFinished();
        } else if (!s->isPlaying() && v.channel >= 0) {
            audio_.stop(v.channel);
            v.channel = -1;
        } else if (v.channel >= 0 && !audio_.playing(v.channel)) {
            v.channel = -1;
            if (!s->loop) s->markFinished();
        }
        if (s->oneShotSerial() != v.oneShotSerial) {
            v.oneShotSerial = s->oneShotSerial();
            audio_.play(s->lastOneShot(), false, g);
        }
        audio_.setVolume(v.channel, g);
        next[s] = v;
    }
    for (auto& [p, v] : voices_)
        if (!next.count(p)) audio_.stop(v.channel);  // its source is gone
    voices_ = std::move(next);
    audio_.pauseAll(listener.paused);
}

}  // namespace tebrun
