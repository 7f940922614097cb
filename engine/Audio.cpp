/*
 * Turns playback requests into a flag and counters for an output to compare with the values it
 * last saw, and keeps mixer parameters in a map that refuses NaN and empty names.
 */
#include "engine/Audio.hpp"

#include <cmath>

namespace engine {

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::play() {
    playing_ = true;
    // Counting makes a play() during playback visible as a restart, since playing_ is already true
    // then.
    ++playSerial_;
}

void AudioSource::playOneShot(const std::string& oneShotClip) {
    if (oneShotClip.empty()) return;
    lastOneShot_ = oneShotClip;
    ++oneShotSerial_;
}

void AudioSource::stop() { playing_ = false; }

bool AudioMixer::setFloat(std::string_view name, float value) {
    if (name.empty() || std::isnan(value)) return false;
    params_.insert_or_assign(std::string(name), value);
    return true;
}

std::optional<float> AudioMixer::getFloat(std::string_view name) const {
    auto it = params_.find(name);
    if (it == params_.end()) return std::nullopt;
    return it->second;
}

bool AudioMixer::getFloat(std::string_view name, float& out) const {
    if (auto v = getFloat(name)) {
        out = *v;
        return true;
    }
    return false;
}

}  // namespace engine
