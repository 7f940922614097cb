#pragma once
// Naming what a player sees, as the scripts and the web page's test hook do: an object path
// ("menu/practice") or a bare name that only one object has; look-ups see inactive objects too.
#include <string>
#include <vector>

#include "engine/Engine.hpp"

namespace tebrun {

struct Lookup {
    engine::GameObject* object{nullptr};
    std::string error;  // why there is none: no such object, or several of that name
};

Lookup lookUp(engine::Runtime& rt, const std::string& nameOrPath);

// One line per object of the subtree, indented by depth: path, active flag, and the text or
// value of each widget.
std::vector<std::string> dumpLines(engine::GameObject& root);

// The text an object shows: its label, its input field's text, or its first label below.
bool shownText(engine::GameObject& o, std::string& out);

}  // namespace tebrun
