#include "game/play/levelManager.hpp"

#include <string>

#include "engine/Runtime.hpp"
#include "game/Texts.hpp"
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
    for (auto& page : levelPanels) page->setActive(false);
}

void levelManager::levelPanelAç() {
    RegisterPlayer& player = *gameController2;
    player.gameType = GameType::kLevelPath;
    levelPanel->setActive(false);
    hesapPanel->setActive(true);

    // Levels below the highest reached are finished; the highest is open but not finished.
    auto doneMark = [this](int level) -> engine::ObjectRef {
        if (level < 1 || level > static_cast<int>(levelButtons.size())) return {};
        return levelButtons[level - 1]->child(kDoneMarkChild);
    };
    for (int level = 1; level <= player.playerLevel; ++level) {
        if (level > static_cast<int>(levelButtons.size())) break;
        if (auto mark = doneMark(level)) mark->setActive(true);
        if (level <= static_cast<int>(kilitler.size())) kilitler[level - 1]->setActive(false);
    }
    if (auto mark = doneMark(player.playerLevel)) mark->setActive(false);

    for (auto& page : levelPanels) {
        page->setActive(false);
        page->rect.x = 0;  // an earlier page animation may have moved it
        page->rect.y = 0;
    }
    int page = player.playerYıldız - 1;
    if (page < 0) page = 0;
    if (page < static_cast<int>(levelPanels.size())) levelPanels[page]->setActive(true);
}

// [SECTION] starting a level

int levelManager::placeOnPage(int level) {
    if (level < 1 || level > kLevelCount) return 0;
    return (level - 1) % kLevelsPerPage + 1;
}

void levelManager::leveliAç() {
    RegisterPlayer& player = *gameController2;
    player.currentLevel = LevelIndex;
    player.lvlTime = static_cast<float>(süreInd);
    player.soruSayıIndM = soruSayısıInd;

    // The count is always written: one puzzle reads "1 question in 90 seconds." (and Turkish has no
    // double space where it stood empty).
    const std::string s = std::to_string(süreInd);
    const std::string title =
        texts::text(runtime(), player.sceneNo, "level.title", {{"level", std::to_string(LevelIndex)}});
    levelText1->text = title;
    levelText11->text = title;
    levelText2->text = texts::plural(runtime(), player.sceneNo, "level.questions", soruSayısıInd,
                                     {{"count", std::to_string(soruSayısıInd)}, {"seconds", s}});

    levelPanel->setActive(true);
    leveliAçAnim();

    Soal& soal = *gameController;
    soal.levelNo = soruLevelIndex;
    soal.leveliAçText();
    soal.SoalBegin();
}

void levelManager::leveliAçAnim() {
    const int k = placeOnPage(LevelIndex);
    levelPanel->play(k == 0 ? std::string{} : "animLevel" + std::to_string(k));
}

void levelManager::levelGeri() {
    const int k = placeOnPage(LevelIndex);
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
    RegisterPlayer& player = *gameController2;
    const int next = player.currentLevel;
    engine::Ref<LevelData> settings;
    if (next >= 1 && next <= static_cast<int>(levelButtons.size())) {
        settings = levelButtons[next - 1]->getComponent<LevelData>();
    }
    if (!settings) {
        // After the last level of the map there is no button to take the settings from.
        log("Level " + std::to_string(next) + ": no level button; showing the level map");
        levelPanelAç();
        return;
    }
    LevelIndex = next;
    soruSayısıInd = settings->soruSayısıInd;
    süreInd = settings->süreInd;
    soruLevelIndex = settings->soruLevelIndex;
    player.soruSayıInd = soruSayısıInd;
    levelPanelAç();
    leveliAç();
}
