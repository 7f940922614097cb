#pragma once
// Hides one object at once.
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class goKapat : public engine::Component {
public:
    engine::ObjectRef go;

    void Click() {
        if (go) go->setActive(false);
    }
};
