#include "game/profile/languageHolder.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/SaveFiles.hpp"

void languageHolder::awake() {
    dontDestroyOnLoad(gameObject());
    LoadİlkGiriş();
    loadScreen(screenFor(langIndex, runtime().systemLanguage().language()));
}

std::string languageHolder::screenFor(int index, engine::Language system) {
    if (index == kBySystem) return "Giriş 4";
    if (index == kTurkishChosen) return "Giriş 3";
    if (index == kEnglishChosen) return "GirişMainEN";
    if (index == kSpanishChosen) return "GirişMainES";
    return system == engine::Language::Turkish ? "Giriş 3" : "Giriş 4";
}

void languageHolder::SaveİlkGiriş() {
    save::Record r = saves::fresh(saves::kSaveGiris, saves::kSaveGirisMembers);
    save::setMember(r, "langIndexS", std::int32_t{langIndex});
    saves::store(*this, saves::kLanguageFile, r);
}

void languageHolder::LoadİlkGiriş() {
    auto r = saves::load(*this, saves::kLanguageFile, saves::kSaveGiris, saves::kSaveGirisMembers);
    if (!r) return;
    langIndex = saves::whole(*r, "langIndexS");
}
