#pragma once
// The round controller on the object tagged "Core": where each puzzle comes from (a numbered puzzle
// file, the optional web address, a random draw or the duel's numbers) and the entry points of every
// single-player mode. It also holds the answer-choice round's widgets and the leaderboard screen's.
//
// [SECTION] puzzle source
// [SECTION] answer-choice round
// [SECTION] leaderboard screen widgets
// [SECTION] operations
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Screens.hpp"
#include "engine/Widgets.hpp"

class ModeSteps;
class RegisterPlayer;
class gameManager;
namespace solver {
class Solver;
}

class Soal : public engine::Component {
public:
    static constexpr int kEntries = 10;  // a puzzle is drawn from entries 0 to 9 of a file

    // [SECTION] puzzle source
    int levelNo{1};          // puzzle file to load next (resource name: the number in decimal);
                             // the prize-ladder step in the answer-choice round
    std::string jsonString;  // text of the puzzle file loaded last
    std::string filePath;    // optional web address of a puzzle file; used only with "://"
    nlohmann::json soalData;
    int numberSoal{0};                           // entry of "data" on the board
    int rnd{0};                                  // entry drawn for the next puzzle
    int eskiRnd{-1};                             // entry of the previous puzzle; the next draw differs from it
    bool nextSoal{false};                        // a puzzle start is pending
    engine::Template soruPanel;                  // intro object, tagged "GirişClone", made at every puzzle start
    std::string challengeid;                     // challenge instance id of the running duel
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::Ref<gameManager> gameController3;    // "HesapPanel"

    // [SECTION] answer-choice round
    engine::ObjectRef parentSoru;
    engine::Template jawabanPrefab;  // one answer button, tagged "Jawaban"
    bool clickJawaban{false};
    bool tiklandi{false};
    std::string y;
    int score{0};
    int zamansayaç{0};
    int zamansayaç2{0};
    float bölümZamanı{0.0f};
    float timeLimit{0.0f};
    engine::ObjectRef zamanSlider;
    engine::ObjectRef yarışmaPanel;
    engine::ObjectRef tebrikPanel;
    engine::ObjectRef tebrikBonusPanel;
    engine::ObjectRef sonTebrikPanel;
    engine::ObjectRef doğru;
    engine::ObjectRef yanlış;
    engine::ObjectRef ikinciŞansPanel;
    engine::Ref<engine::Text> ikinciŞansText;
    engine::ObjectRef ikinciŞansPanel1;
    engine::ObjectRef oyunBittiPanel;
    engine::ObjectRef yanlışCevapPanel;
    engine::ObjectRef zamanDolduPanel;
    engine::ObjectRef p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15, p16;
    engine::Ref<engine::AudioSource> tık;
    engine::Ref<engine::AudioSource> yanlışSes;
    engine::Ref<engine::Text> başarıText;  // the achievement just reached
    std::string choicesClip;               // the clip of "Şıklar" played as each choice comes in

    // [SECTION] leaderboard screen widgets
    engine::Ref<engine::Text> başlık;
    engine::Ref<engine::Text> Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10;
    engine::Ref<engine::Text> Text11, Text12, Text13, Text14, Text15, Text16, Text17, Text18, Text19, Text20;
    engine::Ref<engine::Text> Text21;  // own rank and name
    engine::Ref<engine::Text> Text22;  // own value
    engine::Ref<engine::Button> levelButon, başarıButon, düelloButon, buton300, buton5s;
    // Boards opened on the screen so far (our own): each board panel's opening counts it up and
    // keeps the count with its queries, so that a reply for a board no longer on show is dropped.
    int boardsOpened{0};
    // Every text of an object tagged "title" to "" (defined with the board panels, in
    // game/leaderboards/).
    void titleTemizle();

    // [SECTION] operations
    Soal();
    ~Soal() override;
    void start() override;

    void SoalBegin();         // loads puzzle file levelNo and starts the next puzzle from it
    void sadeceJson();        // starts the next puzzle from the file already loaded
    void rassal();            // draws the entry, then YarısmaBasla 0.1 s later
    void YarısmaBasla();      // puts the puzzle on the board
    void düelloBaşla();       // the duel's numbers are on the board: show them, start the clock
    void beşSoruSoalBaşla();  // five-puzzle series
    void beşSoruSoal();       // next puzzle of the five-puzzle series
    void üçyüzSnBaşla();      // timed series
    void çevrimdışıBaşla();   // practice puzzle
    void soruDest();          // destroys the intro object
    void şıkYoket();          // destroys every answer button now
    void leveliAçText();      // level banner on the board
    void timerBegin();        // board clock from lvlTime, without starting it

    // The answer-choice round: a question, its choices, the answer, the endings of a series.
    void soruGelsin();                   // the question comes in; its choices 1 s later
    void şıklarGelsin();                 // the "jawaban" of the entry as answer buttons
    void zamanSlid();                    // the time bar, rebuilt
    void sliderAl();                     // yeniSlider on the "ZamanSlider" object
    void Jawaban(const std::string& x);  // answer x pressed: "0" the correct one
    void dogru();                        // correct, 2 s after the press
    void yanlıs();                       // wrong, 2 s after the press
    void doğruCevap();                   // 3 s after dogru: congratulation or the final one
    void yanlışCevap();                  // 3 s after yanlıs: the second chance or game over
    void yanlışCevap2();                 // game over after a wrong answer
    void zamanDoldu();                   // game over: the answer time is over
    void oyunBitti();                    // closes the wrong-answer and time-over panels; new series
    void YeniOyun();                     // ends the series and resets the round
    void tebrikAnim();                   // the congratulation clips of the step reached
    void puanGönder();                   // event "c" with puan, sent again after an error
    void ikinciŞansP();                  // the second-chance offer with its count
    void ikinciŞansP1();                 // the second offer panel
    void soruYıldızEkle();               // event "addSY" with the player's ekk
    void sıraYıldızEkle();               // event "addLY" with the player's ekk

    // The running mode's timed steps (delayed calls, the puzzle-file transfer) go on this
    // component, made when first asked for; leaveMode destroys it with everything pending on it,
    // drops a puzzle start not yet made and stops the board's countdown. The screen calls it when
    // the player leaves a mode.
    ModeSteps& modeSteps();
    void leaveMode();

private:
    const nlohmann::json* currentChoices() const;  // "jawaban" of entry numberSoal, if it is a list
    void endSeries();                              // submit puan, the title check, the best puan
    void startLoad();                              // the web transfer when filePath is a web address, else at once
    engine::Routine fetchFile();                   // web transfer, then parse and draw
    void parseAndDraw();                           // parse jsonString, check it, draw the entry
    void putFileEntry();                           // entry numberSoal onto the board and the solution lines
    void drawPuzzle();                             // a drawn puzzle onto the board
    void writeDrawnSolution();                     // the solver's best solution of the drawn puzzle as solution lines
    static void writeLine(engine::ObjectRef& line, const std::string& text);

    std::string fileName_;      // the file named in log lines: resource name or web address
    bool fileMissing_{false};   // the text resource was not found
    bool entriesValid_{false};  // soalData holds ten usable entries
    std::string parsedText_;    // the text soalData was parsed from, when it was usable
    engine::Ref<ModeSteps> modeSteps_;
    std::unique_ptr<solver::Solver> solver_;  // keeps its work buffers between drawn puzzles
};
