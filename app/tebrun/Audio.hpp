#pragma once
// Sound output through SDL_mixer: the clips of assets/sounds/ by name, one mixer channel per
// playing source. A failed audio device leaves the player silent, never stopped.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>

#include "app/scene/SoundOutput.hpp"

namespace tebrun {

class Audio : public SoundOutput {
public:
    Audio() = default;
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the device and loads every WAV of `dir`; returns a text for the log.
    std::string open(const std::string& dir);
    bool ready() const override { return open_; }
    bool has(const std::string& clip) const { return chunks_.count(clip) != 0; }

    // Starts `clip`; returns the channel, or -1.
    int play(const std::string& clip, bool loop, float volume) override;
    void setVolume(int channel, float volume) override;
    void stop(int channel) override;
    bool playing(int channel) const override;
    void pauseAll(bool paused) override;

private:
    bool open_{false};
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace tebrun
