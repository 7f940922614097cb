#pragma once
// Where the players' sound goes: SDL_mixer on the desktop, Web Audio in the browser. Clips are
// named by their file name in assets/sounds without the extension; a voice is one playing clip.
#include <string>

namespace tebrun {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    [[nodiscard]] virtual bool ready() const = 0;
    // Starts `clip`; returns the voice, or -1.
    virtual int play(const std::string& clip, bool loop, float volume) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void stop(int voice) = 0;
    [[nodiscard]] virtual bool playing(int voice) const = 0;
    // Holds every voice where it is (the listener paused), or lets them go on.
    virtual void pauseAll(bool paused) = 0;
};

}  // namespace tebrun
