#pragma once
// The level selection on the object tagged "LevelManager": the level map (pages of ten levels with
// locks and completion marks), starting a level, its next puzzle, restarting it, the next level.
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;
class Soal;

class levelManager : public engine::Component {
public:
    static constexpr int kLevelsPerPage = 10;  // levels per map page
    static constexpr int kLevelCount = 50;     // levels with an animation clip
    static constexpr int kDoneMarkChild = 2;   // child index of a level button's completion mark

    // Settings of the level being started, copied from its LevelData.
    int LevelIndex{1};
    int soruSayısıInd{1};
    int süreInd{0};
    int soruLevelIndex{0};

    engine::ObjectRef levelPanel;                 // level information panel; plays the level clips
    engine::ObjectRef hesapPanel;                 // the numbers board panel
    std::vector<engine::ObjectRef> levelButtons;  // index = level - 1; each carries a LevelData
    std::vector<engine::ObjectRef> kilitler;      // lock images, index = level - 1
    std::vector<engine::ObjectRef> levelPanels;   // map pages, page 0 = levels 1 to 10
    engine::Ref<engine::Text> levelText1;         // level name
    engine::Ref<engine::Text> levelText11;        // level name, second place
    engine::Ref<engine::Text> levelText2;         // the level's task
    engine::Ref<Soal> gameController;             // "Core"
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"

    void awake() override;

    void levelPanelAç();          // opens the map
    void leveliAç();              // starts the level held in the fields above
    void leveliAçAnim();          // "animLevel" + place on its page
    void levelGeri();             // "animLevelGeri" + place on its page
    void leveliAçDevam();         // the level's next puzzle
    void soruSayı();              // puzzles left = puzzles of the level
    void levellerYenidenBaşla();  // restarts the current level
    void sonrakiLevel();          // starts the level after the one just finished

    // Place k = 1 ... 10 of a level on its map page; 0 for a level outside the map.
    static int placeOnPage(int level);
};
