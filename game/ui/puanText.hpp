#pragma once
// The points label: "P:" and the player's puan, every frame.
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Widgets.hpp"
#include "game/profile/RegisterPlayer.hpp"

class puanText : public engine::Component {
public:
    void start() override {
        label_ = getComponent<engine::Text>();
        if (auto o = findWithTag("GameController")) player_ = o->getComponent<RegisterPlayer>();
    }
    void update() override {
        if (label_ && player_) label_->text = "P:" + std::to_string(player_->puan);
    }

private:
    engine::Ref<engine::Text> label_;
    engine::Ref<RegisterPlayer> player_;
};
