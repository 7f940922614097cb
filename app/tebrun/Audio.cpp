#include "app/tebrun/Audio.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tebrun {

Audio::~Audio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [n, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string Audio::open(const std::string& dir) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("audio off: ") + SDL_GetError();
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::string("audio off: ") + Mix_GetError();
    }
    open_ = true;
    Mix_AllocateChannels(24);
    std::error_code ec;
    int loaded = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".wav") continue;
        Mix_Chunk* c = Mix_LoadWAV(e.path().string().c_str());
        if (!c) continue;
        chunks_[e.path().stem().string()] = c;
        ++loaded;
    }
    return "audio on: " + std::to_string(loaded) + " sounds";
}

int Audio::play(const std::string& clip, bool loop, float volume) {
    if (!open_) return -1;
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) return -1;
    int ch = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (ch >= 0) setVolume(ch, volume);
    return ch;
}

void Audio::setVolume(int channel, float volume) {
    if (!open_ || channel < 0) return;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void Audio::stop(int channel) {
    if (open_ && channel >= 0) Mix_HaltChannel(channel);
}

bool Audio::playing(int channel) const { return open_ && channel >= 0 && Mix_Playing(channel) != 0; }

void Audio::pauseAll(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace tebrun
