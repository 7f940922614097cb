#pragma once
// A number button (one of the six puzzle numbers, a spare slot or a result cell) or an
// operation button of the numbers board.
#include "engine/Animation.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class gameManager;

class buttonManager : public engine::Component {
public:
    engine::Ref<gameManager> gameController;  // the board, found by tag "HesapPanel"
    int değer{0};                             // the number the button stands for, or the operation code 0 to 3

    void start() override;

    void click();          // number button
    void butonKapat();     // hides the button once its value has been used
    void clickOperator();  // operation button

private:
    void findBoard();
    engine::Button* button();  // the button this component sits on, looked up once

    engine::Ref<engine::Button> button_;
    engine::Ref<engine::Animator> anim_;
    bool lookedUp_{false};
};
