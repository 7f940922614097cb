#pragma once
// Goes from one panel to another: hides p1, then shows p2.
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class geriDön : public engine::Component {
public:
    engine::ObjectRef p1;
    engine::ObjectRef p2;

    void Kapa() {
        if (p1) p1->setActive(false);
        if (p2) p2->setActive(true);
    }
};
