#pragma once
// Goes back with a clip: plays "GirişGeriAnim" on its own object, and once the clip's time has
// passed hides one panel and shows the other.
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class geriDönAnim : public engine::Component {
public:
    static constexpr const char* kClip = "GirişGeriAnim";
    engine::ObjectRef kapatılacakPanel;
    engine::ObjectRef açılacakPanel;
    float animTime{0.0f};

    void geriAnim() {
        gameObject().play(kClip);
        invoke(&geriDönAnim::AnaPanelAç, animTime);
    }
    void AnaPanelAç() {
        if (kapatılacakPanel) kapatılacakPanel->setActive(false);
        if (açılacakPanel) açılacakPanel->setActive(true);
    }
};
