#pragma once
// The screen's sound sources: the two musics of the player component and the two sounds of the
// five-puzzle series, on one object ("audio") without a rectangle.
#include "game/screens/Panel.hpp"

namespace screens {

struct AudioSources {
    engine::Ref<engine::AudioSource> music1;   // plays from the start, loops
    engine::Ref<engine::AudioSource> music2;   // replaces music1 on request
    engine::Ref<engine::AudioSource> besDone;  // a five-puzzle series puzzle solved
    engine::Ref<engine::AudioSource> besFail;  // a five-puzzle series puzzle ran out
    engine::Ref<engine::AudioSource> refused;  // a move the board refuses
    engine::Ref<engine::AudioSource> tick;     // the countdown's last seconds
};

// Wires the player's music1 and music2; the board takes the other two.
AudioSources buildAudioSources(PanelContext& ctx);

}  // namespace screens
