#pragma once
// The sound on/off switch. It mutes everything through the global listener volume and keeps
// its state in the sound file; the two mixer volumes of the settings are independent of it.
// imageA and imageK are shown and hidden by activating their objects, so they sit on objects
// of their own (children of the button), not on the switch's object.

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class SesiAçKapa : public engine::Component {
public:
    engine::ObjectRef ses1;             // shown while the sound is on
    bool sess{true};                    // the sound is on (also without a sound file)
    engine::ObjectRef ses2;             // shown while the sound is off
    engine::Ref<engine::Image> imageA;  // image for on
    engine::Ref<engine::Image> imageK;  // image for off

    void start() override;
    void update() override;

    void Click();
    void SaveSes();
    void LoadSes();

private:
    void apply();  // listener volume and ses1/ses2 from sess
};
