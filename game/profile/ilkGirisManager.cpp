#include "game/profile/ilkGirisManager.hpp"

#include "engine/Runtime.hpp"

namespace {

// Spanish, Catalan and Basque systems get the Spanish screen. The runtime's language list may
// not tell Catalan and Basque apart yet; their cases switch on as soon as it does.
template <class L>
bool spanishScreen(L system) {
  if (system == L::Spanish) return true;
  if constexpr (requires { L::Catalan; }) {
    if (system == L::Catalan) return true;
  }
  if constexpr (requires { L::Basque; }) {
    if (system == L::Basque) return true;
  }
  return false;
}

}  // namespace

void ilkGirişManager::start() { loadScreen(ekran(runtime().systemLanguage().language())); }

std::string ilkGirişManager::ekran(engine::Language system) {
  if (system == engine::Language::Turkish) return "GirişMain";
  if (spanishScreen(system)) return "GirişMainES";
  return "GirişMainEN";
}
