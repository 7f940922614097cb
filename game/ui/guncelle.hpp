#pragma once
// The update button: opens the configured store page of this game (a setting, not a literal).
#include <string>

#include "engine/Component.hpp"
#include "engine/Runtime.hpp"

class güncelle : public engine::Component {
public:
    std::string address;  // the configured store page the update button opens

    void Güncelle() { runtime().openLink(address); }
};
