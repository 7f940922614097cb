#pragma once
// From a congratulation panel back into the game: hides `tebrik`, shows `core` and `panel`.
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class ilkOyun : public engine::Component {
public:
    engine::ObjectRef tebrik;
    engine::ObjectRef core;
    engine::ObjectRef panel;

    void click() {
        if (tebrik) tebrik->setActive(false);
        if (core) core->setActive(true);
        if (panel) panel->setActive(true);
    }
};
