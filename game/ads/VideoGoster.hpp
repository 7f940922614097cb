#pragma once
// The doubled-reward and second-chance buttons: each asks for the rewarded video. The video,
// watched to the end, grants the player component's lives reward; whatever else the button
// achieves is the screen's around it.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;

class VideoGöster : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"

    void start() override;
    void Click2x();     // the doubled-reward button
    void Click2Şans();  // the second-chance button
};
