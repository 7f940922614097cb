#pragma once
// Opens the store page of a sibling game. The address is a setting of the game (the screen puts
// it in from its configuration), never part of the program.
#include <string>

#include "engine/Component.hpp"
#include "engine/Runtime.hpp"

class linkAç : public engine::Component {
public:
    std::string address;  // the configured store page

    void OnClick() { runtime().openLink(address); }
};
