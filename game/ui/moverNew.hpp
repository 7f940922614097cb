#pragma once
// Slides its object left at 100 layout units a second from its start offset `aa` (in hundreds
// of units) onward, without end; it stands still while the game clock is stopped.
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class moverNew : public engine::Component {
public:
    static constexpr float kUnits = 100.0f;
    float aa{0.0f};

    void start() override { rect_ = &gameObject().rect; }
    void update() override {
        aa -= static_cast<float>(deltaTime());
        if (rect_) {
            rect_->x = aa * kUnits;
            rect_->y = 0.0f;
        }
    }

private:
    engine::Rect* rect_{nullptr};
};
