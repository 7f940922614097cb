#pragma once
// First-screen router by a stored choice: survives screen loads, reads the language file and
// loads "Giriş 4" for a stored 2, "Giriş 3" for a stored 1, the English or the Spanish main screen
// for a stored 3 or 4, otherwise "Giriş 3" on a Turkish system and "Giriş 4" on any other.

#include <string>

#include "engine/Component.hpp"
#include "engine/Services.hpp"

class languageHolder : public engine::Component {
public:
    // The stored choices. 1 and 2 are the start screens a reader of the language file knows;
    // 3 and 4 keep an English or a Spanish choice whatever the system language, and read as
    // "none chosen" (the system language) wherever only 1 and 2 are known.
    static constexpr int kTurkishChosen = 1;  // "Giriş 3", the Turkish main screen
    static constexpr int kBySystem = 2;       // "Giriş 4", the router by system language
    static constexpr int kEnglishChosen = 3;  // "GirişMainEN"
    static constexpr int kSpanishChosen = 4;  // "GirişMainES"

    int langIndex{0};  // one of the above; anything else: none chosen

    void awake() override;

    void SaveİlkGiriş();
    void LoadİlkGiriş();

    // The screen chosen for a stored index and a system language.
    static std::string screenFor(int langIndex, engine::Language system);
};
