#pragma once
// First-screen router by the system language, the one the game starts with: "GirişMain"
// (Turkish), "GirişMainES" (Spanish, also for Catalan and Basque systems) or "GirişMainEN"
// (every other language).

#include <string>

#include "engine/Component.hpp"
#include "engine/Services.hpp"

class ilkGirişManager : public engine::Component {
public:
    void start() override;

    // The screen chosen for a system language.
    static std::string screenFor(engine::Language system);
};
