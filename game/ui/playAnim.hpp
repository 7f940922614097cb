#pragma once
// Plays two named clips, each on its object, in this order.
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class playAnim : public engine::Component {
public:
    engine::ObjectRef animObje1;
    engine::ObjectRef animObje2;
    std::string animasyon1;
    std::string animasyon2;

    void Click() {
        if (animObje1) animObje1->play(animasyon1);
        if (animObje2) animObje2->play(animasyon2);
    }
};
