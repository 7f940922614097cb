#include "app/tebrun-web/WebSound.hpp"

#include <emscripten.h>

namespace {

// The voices live in window.tebrunSound (index.js): decoded buffers by clip name, and the
// playing sources with their gain nodes by voice number.
// clang-format off
EM_JS(int, tb_sound_ready, (), { return window.tebrunSound && window.tebrunSound.ready() ? 1 : 0; });
EM_JS(int, tb_sound_play, (const char* clip, int loop, float volume), {
    return window.tebrunSound ? window.tebrunSound.play(UTF8ToString(clip), !!loop, volume) : -1;
});
EM_JS(void, tb_sound_volume, (int voice, float volume), { if (window.tebrunSound) window.tebrunSound.volume(voice, volume); });
EM_JS(void, tb_sound_stop, (int voice), { if (window.tebrunSound) window.tebrunSound.stop(voice); });
EM_JS(int, tb_sound_playing, (int voice), { return window.tebrunSound && window.tebrunSound.playing(voice) ? 1 : 0; });
EM_JS(void, tb_sound_pause, (int paused), { if (window.tebrunSound) window.tebrunSound.pause(!!paused); });
// clang-format on

}  // namespace

namespace tebrun {

bool WebSound::ready() const { return tb_sound_ready() != 0; }

int WebSound::play(const std::string& clip, bool loop, float volume) {
    return tb_sound_play(clip.c_str(), loop ? 1 : 0, volume);
}

void WebSound::setVolume(int voice, float volume) {
    if (voice >= 0) tb_sound_volume(voice, volume);
}

void WebSound::stop(int voice) {
    if (voice >= 0) tb_sound_stop(voice);
}

bool WebSound::playing(int voice) const { return voice >= 0 && tb_sound_playing(voice) != 0; }

void WebSound::pauseAll(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    tb_sound_pause(paused ? 1 : 0);
}

}  // namespace tebrun
