#pragma once
// The settings of one level, on its level button.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class RegisterPlayer;
class levelManager;

class LevelData : public engine::Component {
public:
    int LevelIndex{1};                            // level number, from 1
    int soruSayısıInd{1};                         // puzzles in the level
    int süreInd{0};                               // seconds for all of them together
    int soruLevelIndex{0};                        // puzzle file they come from
    engine::Ref<levelManager> gameController;     // "LevelManager"
    engine::Ref<RegisterPlayer> gameController2;  // "GameController"

    void start() override;

    void click();  // starts this level when the player has a life
};
