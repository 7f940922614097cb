#pragma once
// Keeps the sound output's voices in step with the runtime's audio sources, once a frame: a source
// that was played starts its clip, one that stopped or went away stops it, a clip that ended
// marks its source finished, and every volume follows the source, its mixer group and the
// listener.
#include <cstdint>
#include <map>

#include "app/scene/SoundOutput.hpp"
#include "engine/Engine.hpp"

namespace tebrun {

class AudioSync {
public:
    explicit AudioSync(SoundOutput& audio) : audio_(audio) {}

    void sync(engine::Runtime& rt);
    // Forgets every source (before the runtime that owns them goes).
    void clear() { voices_.clear(); }

private:
    struct Voice {
        engine::Ref<engine::AudioSource> source;
        std::uint64_t playSerial{0};
        std::uint64_t oneShotSerial{0};
        int channel{-1};
    };

    SoundOutput& audio_;
    std::map<const engine::AudioSource*, Voice> voices_;
};

}  // namespace tebrun
