#pragma once
// The answer time bar: a slider whose maximum is the full answer time and whose value follows the
// round controller's seconds, green above three seconds and red from three down. The bar drawn is
// its fill image, sized by the slider's value.
#include "engine/Component.hpp"
#include "engine/Types.hpp"
#include "engine/Widgets.hpp"

class Soal;

class ZamanSayaç : public engine::Component {
public:
    static constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr int kRedFrom = 3;  // seconds: red at this value and below

    engine::Ref<Soal> gameController;  // "Core"
    engine::Ref<engine::Image> fill;   // the slider's fill (set with the screen)

    void awake() override;
    void update() override;
    void yeniSlider();

    [[nodiscard]] engine::Ref<engine::Slider> slider() const { return slider_; }

private:
    void paint(engine::Color colour);
    engine::Ref<engine::Slider> slider_;
};
