#pragma once
// Hides several objects a tenth of a second after the press (not half a second).
#include <vector>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class goDeaktive2 : public engine::Component {
public:
    static constexpr double kDelay = 0.1;
    std::vector<engine::ObjectRef> gos;

    void Click() { invoke(&goDeaktive2::Click1, kDelay); }
    void Click1() {
        for (auto& o : gos)
            if (o) o->setActive(false);
    }
};
