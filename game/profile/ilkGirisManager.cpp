#include "game/profile/ilkGirisManager.hpp"

#include "engine/Runtime.hpp"

void ilkGirişManager::start() { loadScreen(ekran(runtime().systemLanguage().language())); }

std::string ilkGirişManager::ekran(engine::Language system) {
  switch (system) {
    case engine::Language::Turkish: return "GirişMain";
    case engine::Language::Spanish: return "GirişMainES";
    default: return "GirişMainEN";
  }
}
