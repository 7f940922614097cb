#pragma once
// The profile panel: user name, every points figure and the star-rank image.
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;

class profilManager : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::Ref<engine::Text> username;
    engine::Ref<engine::Text> bp;
    engine::Ref<engine::Text> lp;
    engine::Ref<engine::Text> dp;
    engine::Ref<engine::Text> beşp;
    engine::Ref<engine::Text> üçp;
    std::vector<engine::ObjectRef> yıldızlar;  // star-rank images, index 0 = rank 1

    void awake() override;

    void başlangıç();  // fills the panel
};
