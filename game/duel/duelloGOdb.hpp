#pragma once
// One row of the online-players list: a click picks the row's player as the opponent and opens
// the invitation page. The player's own row (its display name equal to the user name) does nothing.
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;
class düelloManager;

class düelloGOdb : public engine::Component {
public:
    std::string rakipAd;      // display name
    std::string rakipUzunAd;  // user id
    int rakipPuan{0};         // duel points
    engine::ObjectRef düelloPAnel;
    engine::Ref<düelloManager> gameController;    // "DüelloManager"
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"

    void start() override;
    void click();
};
