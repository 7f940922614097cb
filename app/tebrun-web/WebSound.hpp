#pragma once
// Sound through Web Audio: the page decodes the WAV clips of /assets/sounds once the player
// first touches or types (browsers start audio only after a gesture); until then, and for a
// clip that is not decoded yet, play() answers -1 and the game goes on silent.
#include "app/scene/SoundOutput.hpp"

namespace tebrun {

class WebSound : public SoundOutput {
public:
    [[nodiscard]] bool ready() const override;
    int play(const std::string& clip, bool loop, float volume) override;
    void setVolume(int voice, float volume) override;
    void stop(int voice) override;
    [[nodiscard]] bool playing(int voice) const override;
    void pauseAll(bool paused) override;

private:
    bool paused_{false};
};

}  // namespace tebrun
