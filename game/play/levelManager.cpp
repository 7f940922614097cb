#include "game/play/levelManager.hpp"

#include <string>

#include "engine/Runtime.hpp"
#include "game/play/GameType.hpp"
#include "game/play/LevelData.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

// [SECTION] wake and the map
// [SECTION] starting a level
// [SECTION] next puzzle, restart, next level

// [SECTION] wake and the map

void levelManager::awake() {
    gameController = findWithTag("Core")->getComponent<Soal>();
    gameController2 = findWithTag("GameController")->getComponent<RegisterPlayer>();
    for (auto& sayfa : levelPanels) sayfa->setActive(false);
}

void levelManager::levelPanelAç() {
    RegisterPlayer& oyuncu = *gameController2;
    oyuncu.gameType = GameType::kLevelPath;
    levelPanel->setActive(false);
    hesapPanel->setActive(true);

    // Levels below the highest reached are finished; the highest is open but not finished.
    auto tamamİşareti = [this](int level) -> engine::ObjectRef {
        if (level < 1 || level > static_cast<int>(levelButtons.size())) return {};
        return levelButtons[level - 1]->child(kTamamİşareti);
    };
    for (int level = 1; level <= oyuncu.playerLevel; ++level) {
        if (level > static_cast<int>(levelButtons.size())) break;
        if (auto işaret = tamamİşareti(level)) işaret->setActive(true);
        if (level <= static_cast<int>(kilitler.size())) kilitler[level - 1]->setActive(false);
    }
    if (auto işaret = tamamİşareti(oyuncu.playerLevel)) işaret->setActive(false);

    for (auto& sayfa : levelPanels) {
        sayfa->setActive(false);
        sayfa->rect.x = 0;  // an earlier page animation may have moved it
        sayfa->rect.y = 0;
    }
    int sayfa = oyuncu.playerYıldız - 1;
    if (sayfa < 0) sayfa = 0;
    if (sayfa < static_cast<int>(levelPanels.size())) levelPanels[sayfa]->setActive(true);
}

// [SECTION] starting a level

int levelManager::sayfadakiYeri(int level) {
    if (level < 1 || level > kLevelSayısı) return 0;
    return (level - 1) % kSayfadakiLevel + 1;
}

void levelManager::leveliAç() {
    RegisterPlayer& oyuncu = *gameController2;
    oyuncu.currentLevel = LevelIndex;
    oyuncu.lvlTime = static_cast<float>(süreInd);
    oyuncu.soruSayıIndM = soruSayısıInd;

    const std::string c = soruSayısıInd >= 2 ? std::to_string(soruSayısıInd) : std::string{};
    const std::string s = std::to_string(süreInd);
    const std::string L = std::to_string(LevelIndex);
    switch (oyuncu.sceneNo) {
        case 1:
            levelText1->text = "Level " + L;
            levelText11->text = "Level " + L;
            levelText2->text = c + " question in " + s + " seconds.";
            break;
        case 2:
            levelText1->text = "Nivel " + L;
            levelText11->text = "Nivel " + L;
            levelText2->text = c + " pregunta en " + s + " segundos.";
            break;
        default:
            levelText1->text = "Level " + L;
            levelText11->text = "Level " + L;
            levelText2->text = s + " saniye içerisinde " + c + " sorunun";
            break;
    }

    levelPanel->setActive(true);
    leveliAçAnim();

    Soal& soal = *gameController;
    soal.levelNo = soruLevelIndex;
    soal.leveliAçText();
    soal.SoalBegin();
}

void levelManager::leveliAçAnim() {
    const int k = sayfadakiYeri(LevelIndex);
    levelPanel->play(k == 0 ? std::string{} : "animLevel" + std::to_string(k));
}

void levelManager::levelGeri() {
    const int k = sayfadakiYeri(LevelIndex);
    levelPanel->play(k == 0 ? std::string{} : "animLevelGeri" + std::to_string(k));
}

// [SECTION] next puzzle, restart, next level

void levelManager::leveliAçDevam() {
    gameController->levelNo = soruLevelIndex;
    gameController->SoalBegin();
}

void levelManager::soruSayı() { gameController2->soruSayıInd = soruSayısıInd; }

void levelManager::levellerYenidenBaşla() {
    süreInd = static_cast<int>(gameController2->lvlTime);
    gameController->timerBegin();
    leveliAç();
}

void levelManager::sonrakiLevel() {
    RegisterPlayer& oyuncu = *gameController2;
    const int sonraki = oyuncu.currentLevel;
    engine::Ref<LevelData> ayar;
    if (sonraki >= 1 && sonraki <= static_cast<int>(levelButtons.size())) {
        ayar = levelButtons[sonraki - 1]->getComponent<LevelData>();
    }
    if (!ayar) {
        // After the last level of the map there is no button to take the settings from.
        log("Level " + std::to_string(sonraki) + ": no level button; showing the level map");
        levelPanelAç();
        return;
    }
    LevelIndex = sonraki;
    soruSayısıInd = ayar->soruSayısıInd;
    süreInd = ayar->süreInd;
    soruLevelIndex = ayar->soruLevelIndex;
    oyuncu.soruSayıInd = soruSayısıInd;
    levelPanelAç();
    leveliAç();
}
