#pragma once
// Shows one object (a panel opened by a button).
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class goActiveEt : public engine::Component {
public:
    engine::ObjectRef go;

    void Click() {
        if (go) go->setActive(true);
    }
};
