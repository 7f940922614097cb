#pragma once
// Hides several objects half a second after the press.
#include <vector>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class goDeactiveS : public engine::Component {
public:
    static constexpr double kDelay = 0.5;
    std::vector<engine::ObjectRef> gos;

    void Click() { invoke(&goDeactiveS::Click1, kDelay); }
    void Click1() {
        for (auto& o : gos)
            if (o) o->setActive(false);
    }
};
