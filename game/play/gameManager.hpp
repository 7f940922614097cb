#pragma once
// The numbers board: the puzzle, the move being built, the countdown of every puzzle with its
// hit and time-up outcome per game type, and the ends of the two series.
//
// [SECTION] puzzle and move state
// [SECTION] board widgets
// [SECTION] countdown
// [SECTION] duel
// [SECTION] five-puzzle series
// [SECTION] timed series
// [SECTION] operations
#include <array>
#include <cstdint>
#include <string>

#include "engine/Animation.hpp"
#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;
class Soal;
class buttonManager;

class gameManager : public engine::Component {
public:
    static constexpr int kRows = 5;   // six numbers allow at most five moves
    static constexpr int kCells = 5;  // first number, sign, second number, "=" cell, result

    // [SECTION] puzzle and move state
    int r1{0}, r2{0}, r3{0}, r4{0}, r5{0};
    int r6{0};
    int rMain{0};

    bool seçim1{false};       // a first number is chosen and the move is not finished
    int satırRakamDeğeri{0};  // value of the button pressed last (number or operation code)
    int upRakam1{0};
    int upRakam2{0};
    int upİşlemIndex{0};    // 0 +, 1 -, 2 x, 3 /
    int upÇıkanSonuç{0};    // result of the last finished move
    int satırIndex{0};      // row of the move being built
    int sayıDeğerIndex{0};  // spare slot that receives the next result
    int yaklaşıkSonuç{0};   // |rMain - last result|, duel and five-puzzle series only

    // [SECTION] board widgets (set when the screen is put together)
    // Number buttons and spare slots are objects with a Button, a Text and a buttonManager.
    std::array<engine::ObjectRef, 6> numaralar;
    engine::Ref<engine::Text> mainNumber;
    // Cells of each row; the row itself is the parent object of its cells. Cells 0, 1, 2 and 4
    // carry a Text; cell 4 may also carry a Button and a buttonManager.
    std::array<std::array<engine::ObjectRef, kCells>, kRows> satırlar;
    std::array<engine::ObjectRef, kRows> yedekNumaralar;
    std::array<engine::ObjectRef, 4> işlemButonları;  // each with a Button and a buttonManager
    engine::Ref<engine::Button> temizleButton;
    engine::ObjectRef tahtaEngel;
    engine::ObjectRef Açıl1;
    engine::Ref<engine::Text> açılT1;
    engine::ObjectRef Açıl2;
    engine::Ref<engine::Text> açılT2;
    engine::Ref<engine::Text> açılT3;     // duel banner label
    engine::Ref<engine::Text> levelText;  // puzzle number of the five-puzzle series
    engine::ObjectRef çözümPanel;
    engine::Ref<engine::Button> undoButton;  // "undo last move"
    // The number button behind the pick being made (set by its buttonManager before the pick),
    // so that an undo gives that very button back.
    engine::ObjectRef pressedNumber;

    // Partners, found by tag when the screen starts.
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::Ref<Soal> gameController2;           // "Core"

    // [SECTION] countdown
    float timeLimit{0.0f};     // seconds left
    int zamansayaç{0};         // seconds left as shown (nearest, ties to even)
    bool zamanıdurdur{false};  // stop request: the running countdown ends at its next step
    engine::ObjectRef timer;

    engine::ObjectRef tebrikPanel;
    engine::ObjectRef tebrikDevamPanel;
    engine::Ref<engine::Text> tebrikDevamText;
    engine::ObjectRef süreDolduPanel;
    engine::ObjectRef çdSonPanel;
    engine::ObjectRef çdKazan;
    engine::ObjectRef çdKaybet;
    engine::ObjectRef leveller;  // carries the levelManager

    // [SECTION] duel
    std::string opponentid;
    bool ChSüreDoldu{false};
    engine::ObjectRef rakipBeklePanel;

    // [SECTION] five-puzzle series
    int beşSoruPuan{0};
    std::array<engine::Ref<engine::Text>, 6> beşSoruTexts;  // points, total, next, distance, final, rank
    std::array<engine::ObjectRef, 3> beşSoruGos;            // hit, no result, approximate
    engine::ObjectRef beşSoruDevam;
    engine::ObjectRef beşSoruSon;
    engine::Ref<engine::AudioSource> besDone;
    engine::Ref<engine::AudioSource> besFail;
    engine::Ref<engine::AudioSource> refusedSound;  // a move the rule refuses

    // [SECTION] timed series
    int üçyüzSnPuan{0};
    int üçyüzSnSayaç{1};
    bool üçyüzSnKullanildi{false};
    std::array<engine::Ref<engine::Text>, 2> üçyüzSnTexts;  // puzzles solved, rank
    engine::ObjectRef üçyüzSnDogru;
    engine::ObjectRef üçyüzSnDevam;
    engine::ObjectRef üçyüzSnSon;

    // [SECTION] operations
    void start() override;

    void numaralarGelsin();  // shows the puzzle on the board
    void birinciRakam();     // first number of a move
    void birinciİşlem();     // operation of the move
    void ikinciRakam();      // second number: the result, then a hit is evaluated
    void temizle();          // clears the board, keeping the puzzle
    void çözümPanelAç();
    // Backspace: takes back the last pick of the move being built (its operation, else its first
    // number). False when no move is being built.
    bool undoPick();
    // "Undo last move": the move being built is taken back whole, else the last finished one
    // leaves its row, its result leaves its spare slot and its two numbers come back.
    void undoMove();
    void levelAçılText();  // level banner

    void timerBegin();
    void timerBegin2();
    void timerStop();
    void tebrikDevam();

    void beşSoruSonn();
    void beşSoruDevamm();
    void üçyüzSnDev();
    void üçyüzSnSo();
    void üçyüzSnKapat();

    // The shown whole seconds of a time left: nearest whole number, ties to the even one.
    static int shownSeconds(float seconds);
    // The countdown is running (a duel invitation that froze it lets it go on when it is turned down).
    [[nodiscard]] bool counting() const;

private:
    engine::Routine countdown();  // the countdown, one step per frame
    void hit();                   // the move hit rMain
    void timeUp();                // the countdown ran out
    void fiveSeriesHit();
    void fiveSeriesTimeUp();
    void timedSeriesHit();
    void timedSeriesTimeUp();
    void duelTimeUp();
    void showDistanceRow(bool on);  // the "off by" row of the between-puzzle panel
    // A step of the running mode `seconds` from now, on the mode's steps (Soal::modeSteps), so
    // that leaving the mode drops it.
    void later(void (gameManager::*op)(), double seconds);

    engine::RoutineHandle countdown_{};

    // The two number buttons of each finished move and of the move being built, for the undos.
    struct Picks {
        engine::ObjectRef first, second;
    };
    std::array<Picks, kRows> picks_{};
    bool operationPicked_{false};    // the move being built has its operation
    int closest_{-1};                // the nearest result to the target on this puzzle (-1: no move yet)
    void countPuzzle(int distance);  // into the player's statistics
    void giveBack(const engine::ObjectRef& number);
    void refreshUndo();

    // The components of one board widget, looked up once per widget object: a move touches
    // about twenty of them.
    struct Part {
        engine::GameObject* object{nullptr};
        engine::ObjectRef o;
        engine::Ref<engine::Text> text;
        engine::Ref<engine::Button> button;
        engine::Ref<buttonManager> bm;
        engine::Ref<engine::Animator> anim;
    };
    Part& part(Part& p, const engine::ObjectRef& field);
    void showPart(Part& p, const engine::ObjectRef& field, bool on);
    void writePart(Part& p, const engine::ObjectRef& field, const std::string& s);
    void playPart(Part& p, const engine::ObjectRef& field, const char* clip);
    void setPartPressable(Part& p, const engine::ObjectRef& field, bool on);
    void setPartNumber(Part& p, const engine::ObjectRef& field, int value);

    std::array<Part, 6> numberParts_;
    std::array<Part, kRows> spareParts_;
    std::array<Part, 4> operationParts_;
    std::array<std::array<Part, kCells>, kRows> cellParts_;
    std::array<Part, kRows> rowParts_;
};
