#pragma once
// Hides one object half a second after the press, so its closing clip can play first.
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class goDeaktive : public engine::Component {
public:
    static constexpr double kDelay = 0.5;
    engine::ObjectRef go;

    void Click() { invoke(&goDeaktive::Click1, kDelay); }
    void Click1() {
        if (go) go->setActive(false);
    }
};
