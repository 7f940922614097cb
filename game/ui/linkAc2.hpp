#pragma once
// Opens the web address the screen gives it in the system's browser or store application.
#include <string>

#include "engine/Component.hpp"
#include "engine/Runtime.hpp"

class linkAç2 : public engine::Component {
public:
    std::string link;

    void Click() { runtime().openLink(link); }
};
