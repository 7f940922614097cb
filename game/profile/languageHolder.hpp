#pragma once
// First-screen router by a stored choice: survives screen loads, reads the language file and
// loads "Giriş 4" for a stored 2, "Giriş 3" for a stored 1, otherwise "Giriş 3" on a Turkish
// system and "Giriş 4" on any other.

#include <string>

#include "engine/Component.hpp"
#include "engine/Services.hpp"

class languageHolder : public engine::Component {
public:
    int langIndex{0};  // 1 "Giriş 3", 2 "Giriş 4", anything else: none chosen

    void awake() override;

    void SaveİlkGiriş();
    void LoadİlkGiriş();

    // The screen chosen for a stored index and a system language.
    static std::string screenFor(int langIndex, engine::Language system);
};
