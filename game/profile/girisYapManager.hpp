#pragma once
// Shows the icon of the chosen title every frame.
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class girişYapManager : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"
    std::vector<engine::ObjectRef> gos;           // title icons, index 0 = title 1

    void start() override;
    void update() override;
};
