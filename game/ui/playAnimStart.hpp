#pragma once
// Plays two named clips, each on its object, when its screen starts.
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class playAnimStart : public engine::Component {
public:
    engine::ObjectRef animObje1;
    engine::ObjectRef animObje2;
    std::string animasyon1;
    std::string animasyon2;

    void start() override {
        if (animObje1) animObje1->play(animasyon1);
        if (animObje2) animObje2->play(animasyon2);
    }
};
