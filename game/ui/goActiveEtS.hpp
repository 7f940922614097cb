#pragma once
// Shows several objects at once.
#include <vector>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class goActiveEtS : public engine::Component {
public:
    std::vector<engine::ObjectRef> gos;

    void Click() {
        for (auto& o : gos)
            if (o) o->setActive(true);
    }
};
