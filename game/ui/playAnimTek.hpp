#pragma once
// Plays one named clip on one object.
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class playAnimTek : public engine::Component {
public:
    engine::ObjectRef animObje1;
    std::string animasyon1;

    void Click() {
        if (animObje1) animObje1->play(animasyon1);
    }
};
