#pragma once
// Audio as pure state: the game sets it, the app's audio output renders it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.hpp"

namespace engine {

class AudioSource : public Component {
public:
    std::string clip;    // sound name, e.g. "click" for assets/sounds/click.wav
    float volume{1.0f};  // 0..1
    bool mute{false};
    bool loop{false};
    bool playOnAwake{false};
    std::string mixerGroup;  // name of the mixer parameter group that scales it, "" none

    void awake() override;
    void play();
    void playOneShot(const std::string& oneShotClip);  // an overlapping one-off sound
    void stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    // Increases with every play(): the output (re)starts clip when it changes.
    [[nodiscard]] std::uint64_t playSerial() const { return playSerial_; }
    // Increases with every playOneShot(): the output starts lastOneShot() once more.
    [[nodiscard]] std::uint64_t oneShotSerial() const { return oneShotSerial_; }
    [[nodiscard]] const std::string& lastOneShot() const { return lastOneShot_; }
    // The output reports that a non-looping sound ended.
    void markFinished() { playing_ = false; }

private:
    bool playing_{false};
    std::uint64_t playSerial_{0};
    std::uint64_t oneShotSerial_{0};
    std::string lastOneShot_;
};

// Named float parameters (volumes in dB and the like), set by the game, read by the output.
class AudioMixer {
public:
    bool setFloat(std::string_view name, float value);  // false for an empty name or NaN
    [[nodiscard]] std::optional<float> getFloat(std::string_view name) const;
    bool getFloat(std::string_view name, float& out) const;
    [[nodiscard]] const std::map<std::string, float, std::less<>>& parameters() const { return params_; }

private:
    std::map<std::string, float, std::less<>> params_;
};

// The global listener: volume 0 mutes everything.
struct AudioListener {
    float volume{1.0f};
    bool paused{false};
};

}  // namespace engine
