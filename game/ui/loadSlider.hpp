#pragma once
// A loading bar: the slider on its own object grows by one every frame; oyunAç destroys the
// loading panel.
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Widgets.hpp"

class loadSlider : public engine::Component {
public:
    engine::ObjectRef loadPanel;

    void awake() override { slider_ = getComponent<engine::Slider>(); }
    void update() override {
        if (slider_) slider_->setValue(slider_->value() + 1.0f);
    }
    void oyunAç() {
        if (loadPanel) destroy(loadPanel);
    }

private:
    engine::Ref<engine::Slider> slider_;
};
