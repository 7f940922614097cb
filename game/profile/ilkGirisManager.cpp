#include "game/profile/ilkGirisManager.hpp"

#include "engine/Runtime.hpp"

void ilkGirişManager::start() { loadScreen(screenFor(runtime().systemLanguage().language())); }

std::string ilkGirişManager::screenFor(engine::Language system) {
    if (system == engine::Language::Turkish) return "GirişMain";
    // Catalan and Basque systems get the Spanish screen too.
    if (system == engine::Language::Spanish || system == engine::Language::Catalan ||
        system == engine::Language::Basque)
        return "GirişMainES";
    return "GirişMainEN";
}
