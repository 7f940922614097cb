#pragma once
// The settings ("settings"): the two volume sliders, the sound switch, the language choice and
// the duel invitations (ayarlarDuel).
#include "game/screens/Panel.hpp"

class SesiAçKapa;

namespace screens {

struct SettingsPanel {
    engine::ObjectRef root;  // "settings"
    engine::ObjectRef close;
    engine::ObjectRef soundSwitch;  // carries the SesiAçKapa
    engine::ObjectRef tr, en, es;   // the language buttons
    engine::ObjectRef hintCost;     // the hint's price, a star or a life: the main screen wires it
};

// Wires the player's sliderSes and sliderMus to the volume component, the sound switch, and each
// language button with one listener: it stores the choice for the first screen (through the
// surviving languageHolder) and loads that language's main screen when it is not this one.
SettingsPanel buildSettings(PanelContext& ctx);

}  // namespace screens
