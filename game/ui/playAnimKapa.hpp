#pragma once
// Hides one object, then plays a named clip on another (a panel closing onto the next).
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class playAnimKapa : public engine::Component {
public:
    engine::ObjectRef kapatılacak;
    engine::ObjectRef animObje2;
    std::string animasyon2;

    void Click() {
        if (kapatılacak) kapatılacak->setActive(false);
        if (animObje2) animObje2->play(animasyon2);
    }
};
