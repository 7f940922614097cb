// The main screen of one language: menu, practice, level map, level panel, the numbers board
// with its panels, the two series, settings. One builder; the language is its parameter.
//
// [SECTION] helpers
// [SECTION] board panel
// [SECTION] menu, practice, level map, level panel, settings, dialogs
// [SECTION] components and wiring
// [SECTION] registry
#include <array>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "game/screens/Captions.hpp"
#include "game/screens/ScreenSetup.hpp"
#include "game/screens/Screens.hpp"
#include "game/screens/Style.hpp"

#include "game/play/LevelData.hpp"
#include "game/play/Soal.hpp"
#include "game/play/buttonManager.hpp"
#include "game/play/cdController.hpp"
#include "game/play/gameManager.hpp"
#include "game/play/levelManager.hpp"
#include "game/play/timerControl.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/SesiAcKapa.hpp"
#include "game/profile/audioManager.hpp"
#include "game/profile/languageHolder.hpp"

namespace screens {

using engine::GameObject;
using engine::ObjectRef;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

// [SECTION] helpers -----------------------------------------------------------------------------

std::string indexed(const char* field, int i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

std::string sv(std::string_view s) { return std::string(s); }

// Everything the wiring needs to reach after the layout is made.
struct Main {
    engine::Runtime& rt;
    Lang lang;
    const Captions& cap;
    const Config& config;

    GameObject* volumes{nullptr};
    GameObject* player{nullptr};
    GameObject* core{nullptr};
    GameObject* levels{nullptr};
    GameObject* board{nullptr};
    GameObject* menu{nullptr};
    GameObject* practice{nullptr};
    GameObject* map{nullptr};
    GameObject* levelPanel{nullptr};
    GameObject* settings{nullptr};
    GameObject* noLives{nullptr};
    GameObject* setup{nullptr};

    // Board widgets, named after the board's fields.
    std::array<GameObject*, 6> numaralar{};
    std::array<std::array<GameObject*, 5>, 5> satırlar{};
    std::array<GameObject*, 5> rowObjects{};
    std::array<GameObject*, 5> yedekNumaralar{};
    std::array<GameObject*, 4> işlemButonları{};
    GameObject* temizleButton{nullptr};
    GameObject* tahtaEngel{nullptr};
    GameObject* mainNumber{nullptr};
    GameObject* Açıl1{nullptr};
    GameObject* açılT1{nullptr};
    GameObject* Açıl2{nullptr};
    GameObject* açılT2{nullptr};
    GameObject* levelText{nullptr};
    GameObject* timer{nullptr};
    GameObject* solutionButton{nullptr};
    GameObject* çözümPanel{nullptr};
    std::array<GameObject*, 5> çözümTexts{};
    GameObject* menuButton{nullptr};
    // Board panels
    GameObject* cdBaşlıyor{nullptr};
    GameObject* zorluk{nullptr};
    GameObject* süre{nullptr};
    GameObject* çdSonPanel{nullptr};
    GameObject* çdKazan{nullptr};
    GameObject* çdKaybet{nullptr};
    GameObject* tebrikPanel{nullptr};
    GameObject* tebrikDevamPanel{nullptr};
    GameObject* tebrikDevamText{nullptr};
    GameObject* süreDolduPanel{nullptr};
    GameObject* beşSoruDevam{nullptr};
    GameObject* beşSoruSon{nullptr};
    std::array<GameObject*, 6> beşSoruTexts{};
    std::array<GameObject*, 3> beşSoruGos{};
    GameObject* üçyüzSnDogru{nullptr};
    GameObject* üçyüzSnDevam{nullptr};
    GameObject* üçyüzSnSon{nullptr};
    std::array<GameObject*, 2> üçyüzSnTexts{};
    std::vector<GameObject*> hakPaneller;
    std::vector<GameObject*> boardDialogs;
    // Level map
    std::vector<GameObject*> levelPanels;
    std::vector<GameObject*> levelButtons;
    std::vector<GameObject*> kilitler;
    std::vector<GameObject*> doneMarks;  // completion marks
    GameObject* levelText1{nullptr};
    GameObject* levelText11{nullptr};
    GameObject* levelText2{nullptr};
    GameObject* pageLabel{nullptr};
    GameObject* prevPage{nullptr};
    GameObject* nextPage{nullptr};
    // Settings
    GameObject* sliderSes{nullptr};
    GameObject* sliderMus{nullptr};
    GameObject* soundButton{nullptr};
    GameObject* ses1{nullptr};
    GameObject* ses2{nullptr};
    GameObject* imageA{nullptr};
    GameObject* imageK{nullptr};
    GameObject* sliderSes2{nullptr};
    GameObject* sliderMus2{nullptr};
    GameObject* boardSound{nullptr};
    // Audio
    GameObject* music1{nullptr};
    GameObject* music2{nullptr};
    GameObject* besDone{nullptr};
    GameObject* besFail{nullptr};
    // Buttons the wiring connects
    std::vector<std::pair<std::string, GameObject*>> controls;

    GameObject* control(const std::string& key) const {
        for (const auto& [k, o] : controls)
            if (k == key) return o;
        return nullptr;
    }
};

engine::Button& addControl(Main& m, const std::string& key, engine::Button& b) {
    m.controls.emplace_back(key, &b.gameObject());
    return b;
}

// A dialog of the board: a dim layer and a card, listed so "back to the menu" can close it.
GameObject& boardDialog(Main& m, const std::string& name, float y, float h, GameObject** layer) {
    GameObject& card = dialog(m.rt, m.board, name, y, h, layer);
    m.boardDialogs.push_back(*layer);
    return card;
}

engine::Color tint(engine::Color c, float a) { return engine::Color{c.r, c.g, c.b, a}; }

// A number button shows its value with a Text on its own object (the board writes it there).
void numberFace(GameObject& o, int size) {
    auto& t = o.addComponent<engine::Text>();
    t.fontSize = size;
    t.bold = true;
    t.color = kInk;
}

// [SECTION] board panel -------------------------------------------------------------------------

void buildBoard(Main& m) {
    auto& rt = m.rt;
    const Captions& cap = m.cap;
    GameObject& board = object(rt, nullptr, "HesapPanel", Rect{0, 0, 720, 1280});
    board.setTag("HesapPanel");
    m.board = &board;
    image(rt, &board, "bg", Rect{0, 0, 720, 1280}, kBackTop, std::string("gradient:") + kBackBottom);

    // Top bar: back to the menu, solution, the countdown.
    m.menuButton = &addControl(m, "board.menu",
                               button(rt, &board, "menuButton", Rect{24, 40, 140, 80}, "‹ " + sv(cap.menu), kGlass,
                                      kOnDark, 30, "pill"))
                        .gameObject();
    m.solutionButton = &addControl(m, "board.solution",
                                   button(rt, &board, "çözümButton", Rect{176, 40, 170, 80}, cap.solution, kGlass,
                                          kOnDark, 28, "pill"))
                            .gameObject();
    addControl(m, "board.sound",
               button(rt, &board, "soundButton", Rect{358, 40, 80, 80}, "♪", kGlass, kOnDark, 40, "circle"));
    m.levelText = &label(rt, &board, "levelText", Rect{444, 40, 120, 80}, "", 30, kOnDark, true).gameObject();
    GameObject& timer = image(rt, &board, "timer", Rect{566, 22, 130, 130}, kCard, "circle shadow");
    auto& timerText = timer.addComponent<engine::Text>();
    timerText.fontSize = 58;
    timerText.bold = true;
    timerText.color = kInk;
    m.timer = &timer;

    // Banners and the target.
    m.Açıl1 = &image(rt, &board, "Açıl1", Rect{150, 156, 420, 62}, kViolet, "pill shadow");
    m.açılT1 = &label(rt, m.Açıl1, "açılT1", Rect{0, 0, 420, 62}, "", 32, kOnDark, true).gameObject();
    GameObject& target = image(rt, &board, "target", Rect{110, 232, 500, 178}, kGold, "round:46 shadow");
    label(rt, &target, "caption", Rect{0, 10, 500, 36}, cap.target, 24, tint(kInk, 0.7f), true);
    m.mainNumber = &label(rt, &target, "mainNumber", Rect{0, 36, 500, 140}, "", 118, kInk, true).gameObject();
    m.Açıl2 = &image(rt, &board, "Açıl2", Rect{230, 422, 260, 56}, kSecondary, "pill shadow");
    m.açılT2 = &label(rt, m.Açıl2, "açılT2", Rect{0, 0, 260, 56}, "", 30, kOnDark, true).gameObject();
    m.üçyüzSnDogru = &image(rt, &board, "üçyüzSnDogru", Rect{230, 422, 260, 56}, kGood, "pill shadow");
    label(rt, m.üçyüzSnDogru, "caption", Rect{0, 0, 260, 56}, cap.correct, 30, kOnDark, true);

    // Rows of moves: first number, sign, second number, "=", result; the spare slot of the row
    // sits on the result, so an unused result is a tile and a used one stays readable.
    const float rowY = 494, rowH = 70, rowStep = 82;
    for (int i = 0; i < 5; ++i) {
        GameObject& row =
            image(rt, &board, indexed("satırlar", i), Rect{24, rowY + i * rowStep, 672, rowH}, kGlass, "round:24");
        m.rowObjects[i] = &row;
        const float xs[5] = {16, 150, 214, 348, 420};
        const float ws[5] = {130, 60, 130, 60, 236};
        const char* fixed[5] = {"", "", "", "=", ""};
        for (int k = 0; k < 5; ++k) {
            std::string name = indexed("satırlar", i) + "[" + std::to_string(k) + "]";
            auto& t = label(rt, &row, name, Rect{xs[k], 0, ws[k], rowH}, fixed[k], k == 1 || k == 3 ? 40 : 42,
                            k == 1 ? kGold : kOnDark, true);
            m.satırlar[i][k] = &t.gameObject();
        }
        // The spare slot: a number button over the row's result.
        auto& spare =
            button(rt, &board, indexed("yedekNumaralar", i), Rect{24 + 420, rowY + i * rowStep + 4, 236, rowH - 8}, "",
                   kSpare, kInk, 40, "round:22 shadow");
        numberFace(spare.gameObject(), 44);
        m.yedekNumaralar[i] = &spare.gameObject();
    }

    // The six puzzle numbers.
    const float numY = 928;
    for (int i = 0; i < 6; ++i) {
        float w = i == 5 ? 130 : 96;
        float x = 24 + i * (96 + 12);
        auto& b =
            button(rt, &board, indexed("numaralar", i), Rect{x, numY, w, 116}, "", kTile, kInk, 48, "round:26 shadow");
        numberFace(b.gameObject(), i == 5 ? 50 : 56);
        m.numaralar[i] = &b.gameObject();
    }

    // Operations and the clear button.
    const char* signs[4] = {"+", "−", "×", "÷"};
    for (int i = 0; i < 4; ++i) {
        auto& b = button(rt, &board, indexed("işlemButonları", i), Rect{24.0f + i * 138, 1084, 124, 116}, signs[i],
                         kViolet, kOnDark, 64, "round:30 shadow");
        m.işlemButonları[i] = &b.gameObject();
    }
    m.temizleButton =
        &button(rt, &board, "temizleButton", Rect{576, 1084, 120, 116}, cap.clear, kBad, kOnDark, 30, "round:30 shadow")
             .gameObject();

    // The barrier over every number tile while an operation is awaited.
    GameObject& barrier = object(rt, &board, "tahtaEngel", Rect{0, 0, 0, 0});
    image(rt, &barrier, "spares", Rect{440, rowY - 6, 264, 5 * rowStep + 4}, kBarrier, "round:24");
    image(rt, &barrier, "numbers", Rect{16, numY - 8, 688, 132}, kBarrier, "round:28");
    m.tahtaEngel = &barrier;

    // Practice: the "starting" overlay with the difficulty and time, and the result panel.
    GameObject& starting = image(rt, &board, "cdBaşlıyor", Rect{0, 0, 720, 1280}, kShade, "");
    m.cdBaşlıyor = &starting;
    GameObject& sCard = image(rt, &starting, "card", Rect{110, 430, 500, 380}, kCard, "round:44 shadow");
    label(rt, &sCard, "title", Rect{0, 40, 500, 60}, cap.getReady, 44, kInk, true);
    m.zorluk = &label(rt, &sCard, "zorluk", Rect{0, 130, 500, 90}, "", 72, kPrimary, true).gameObject();
    m.süre = &label(rt, &sCard, "süre", Rect{0, 240, 500, 70}, "", 44, kInkSoft, true).gameObject();

    GameObject* layer = nullptr;
    GameObject& result = boardDialog(m, "çdSonPanel", 360, 520, &layer);
    m.çdSonPanel = layer;
    GameObject& won = object(rt, &result, "çdKazan", Rect{0, 0, 620, 300});
    image(rt, &won, "badge", Rect{250, 40, 120, 120}, kGood, "icon:check");
    label(rt, &won, "title", Rect{0, 170, 620, 70}, cap.won, 58, kGood, true);
    label(rt, &won, "line", Rect{0, 240, 620, 50}, cap.wonLine, 32, kInkSoft);
    m.çdKazan = &won;
    GameObject& lost = object(rt, &result, "çdKaybet", Rect{0, 0, 620, 300});
    image(rt, &lost, "badge", Rect{250, 40, 120, 120}, kBad, "circle");
    label(rt, &lost, "mark", Rect{250, 40, 120, 120}, "✖", 64, kOnDark, true);
    label(rt, &lost, "title", Rect{0, 170, 620, 70}, cap.lost, 58, kBad, true);
    label(rt, &lost, "line", Rect{0, 240, 620, 50}, cap.lostLine, 32, kInkSoft);
    m.çdKaybet = &lost;
    addControl(m, "practice.again", button(rt, &result, "again", Rect{50, 320, 520, 96}, cap.again, kPrimary));
    addControl(m, "practice.menu",
               button(rt, &result, "toMenu", Rect{50, 426, 520, 76}, cap.menu, kSoft, kInk, 32, "round:26"));

    // Level path: next puzzle, finished level, time over.
    GameObject& nextCard = boardDialog(m, "tebrikDevamPanel", 430, 330, &layer);
    m.tebrikDevamPanel = layer;
    image(rt, &nextCard, "badge", Rect{260, 30, 100, 100}, kGood, "icon:check");
    label(rt, &nextCard, "title", Rect{0, 140, 620, 60}, cap.wellDone, 50, kGood, true);
    m.tebrikDevamText =
        &label(rt, &nextCard, "tebrikDevamText", Rect{0, 210, 620, 80}, "", 48, kInk, true).gameObject();

    GameObject& tebrik = boardDialog(m, "tebrikPanel", 330, 600, &layer);
    m.tebrikPanel = layer;
    label(rt, &tebrik, "stars", Rect{0, 30, 620, 110}, "★★★", 100, kGold, true);
    label(rt, &tebrik, "title", Rect{0, 160, 620, 70}, cap.levelDone, 56, kInk, true);
    label(rt, &tebrik, "line", Rect{0, 236, 620, 50}, cap.levelDoneLine, 32, kInkSoft);
    addControl(m, "level.next", button(rt, &tebrik, "next", Rect{50, 330, 520, 104}, cap.nextLevel, kPrimary));
    addControl(m, "level.doneMap",
               button(rt, &tebrik, "map", Rect{50, 450, 520, 84}, cap.levelMap, kSoft, kInk, 34, "round:26"));

    GameObject& over = boardDialog(m, "süreDolduPanel", 360, 540, &layer);
    m.süreDolduPanel = layer;
    image(rt, &over, "badge", Rect{250, 36, 120, 120}, kBad, "circle");
    label(rt, &over, "mark", Rect{250, 36, 120, 120}, "✖", 64, kOnDark, true);
    label(rt, &over, "title", Rect{0, 170, 620, 70}, cap.timeUp, 54, kBad, true);
    label(rt, &over, "line", Rect{0, 240, 620, 50}, cap.timeUpLine, 32, kInkSoft);
    addControl(m, "level.retry", button(rt, &over, "retry", Rect{50, 320, 520, 100}, cap.retry, kPrimary));
    addControl(m, "level.overMap",
               button(rt, &over, "map", Rect{50, 436, 520, 80}, cap.levelMap, kSoft, kInk, 34, "round:26"));

    // Five-puzzle series: between puzzles and the end.
    GameObject& bes = boardDialog(m, "beşSoruDevam", 330, 600, &layer);
    m.beşSoruDevam = layer;
    const char* gos[3] = {"icon:check", "circle", "circle"};
    engine::Color gosColor[3] = {kGood, kBad, kSecondary};
    const char* gosMark[3] = {"", "✖", "≈"};
    for (int i = 0; i < 3; ++i) {
        GameObject& g = image(rt, &bes, indexed("beşSoruGos", i), Rect{250, 30, 120, 120}, gosColor[i], gos[i]);
        if (*gosMark[i]) label(rt, &g, "mark", Rect{0, 0, 120, 120}, gosMark[i], 64, kOnDark, true);
        m.beşSoruGos[i] = &g;
    }
    label(rt, &bes, "pointsCaption", Rect{40, 180, 300, 50}, cap.seriesPoints, 32, kInkSoft, false, TextAlign::Left);
    m.beşSoruTexts[0] =
        &label(rt, &bes, indexed("beşSoruTexts", 0), Rect{340, 170, 240, 70}, "", 52, kPrimary, true, TextAlign::Right)
             .gameObject();
    label(rt, &bes, "distanceCaption", Rect{40, 250, 300, 50}, cap.seriesDistance, 32, kInkSoft, false,
          TextAlign::Left);
    m.beşSoruTexts[3] =
        &label(rt, &bes, indexed("beşSoruTexts", 3), Rect{340, 240, 240, 70}, "", 44, kInk, true, TextAlign::Right)
             .gameObject();
    label(rt, &bes, "totalCaption", Rect{40, 320, 300, 50}, cap.seriesTotal, 32, kInkSoft, false, TextAlign::Left);
    m.beşSoruTexts[1] =
        &label(rt, &bes, indexed("beşSoruTexts", 1), Rect{340, 310, 240, 70}, "", 52, kInk, true, TextAlign::Right)
             .gameObject();
    image(rt, &bes, "nextBar", Rect{40, 420, 540, 120}, kBackTop, "round:30");
    label(rt, &bes, "nextCaption", Rect{40, 426, 540, 40}, cap.nextPuzzle, 26, kOnDarkSoft);
    m.beşSoruTexts[2] =
        &label(rt, &bes, indexed("beşSoruTexts", 2), Rect{40, 462, 540, 70}, "", 46, kOnDark, true).gameObject();

    GameObject& besEnd = boardDialog(m, "beşSoruSon", 300, 660, &layer);
    m.beşSoruSon = layer;
    label(rt, &besEnd, "title", Rect{0, 40, 620, 70}, cap.seriesEnd, 52, kInk, true);
    label(rt, &besEnd, "totalCaption", Rect{0, 120, 620, 40}, cap.seriesTotal, 30, kInkSoft);
    m.beşSoruTexts[4] =
        &label(rt, &besEnd, indexed("beşSoruTexts", 4), Rect{0, 160, 620, 130}, "", 110, kPrimary, true).gameObject();
    label(rt, &besEnd, "rankCaption", Rect{40, 310, 270, 60}, cap.rank, 34, kInkSoft, false, TextAlign::Left);
    m.beşSoruTexts[5] =
        &label(rt, &besEnd, indexed("beşSoruTexts", 5), Rect{310, 310, 270, 60}, "", 44, kInk, true, TextAlign::Right)
             .gameObject();
    addControl(m, "five.again", button(rt, &besEnd, "again", Rect{50, 420, 520, 100}, cap.again, kPrimary));
    addControl(m, "five.menu",
               button(rt, &besEnd, "toMenu", Rect{50, 540, 520, 80}, cap.menu, kSoft, kInk, 34, "round:26"));

    // Timed series: the extension offer and the end.
    GameObject& offer = boardDialog(m, "üçyüzSnDevam", 340, 600, &layer);
    m.üçyüzSnDevam = layer;
    label(rt, &offer, "title", Rect{0, 40, 620, 70}, cap.extendTitle, 52, kBad, true);
    label(rt, &offer, "line", Rect{30, 120, 560, 100}, cap.extendLine, 36, kInk);
    GameObject& chip = image(rt, &offer, "lives", Rect{210, 230, 200, 70}, kBad, "pill");
    label(rt, &chip, "heart", Rect{14, 0, 70, 70}, "♥", 44, kOnDark, true);
    m.hakPaneller.push_back(
        &label(rt, &chip, indexed("hakPaneller", 1), Rect{80, 0, 100, 70}, "", 40, kOnDark, true, TextAlign::Left)
             .gameObject());
    addControl(m, "timed.extend",
               button(rt, &offer, "extend", Rect{50, 340, 520, 104}, cap.extendYes, kPrimary, kOnDark, 46));
    addControl(m, "timed.finish",
               button(rt, &offer, "finish", Rect{50, 464, 520, 84}, cap.extendNo, kSoft, kInk, 34, "round:26"));

    GameObject& timedEnd = boardDialog(m, "üçyüzSnSon", 300, 660, &layer);
    m.üçyüzSnSon = layer;
    label(rt, &timedEnd, "title", Rect{0, 40, 620, 70}, cap.seriesEnd, 52, kInk, true);
    label(rt, &timedEnd, "solvedCaption", Rect{0, 120, 620, 40}, cap.solved, 30, kInkSoft);
    m.üçyüzSnTexts[0] =
        &label(rt, &timedEnd, indexed("üçyüzSnTexts", 0), Rect{0, 160, 620, 130}, "", 110, kPrimary, true).gameObject();
    label(rt, &timedEnd, "rankCaption", Rect{40, 310, 270, 60}, cap.rank, 34, kInkSoft, false, TextAlign::Left);
    m.üçyüzSnTexts[1] =
        &label(rt, &timedEnd, indexed("üçyüzSnTexts", 1), Rect{310, 310, 270, 60}, "", 44, kInk, true, TextAlign::Right)
             .gameObject();
    addControl(m, "timed.again", button(rt, &timedEnd, "again", Rect{50, 420, 520, 100}, cap.again, kPrimary));
    addControl(m, "timed.menu",
               button(rt, &timedEnd, "toMenu", Rect{50, 540, 520, 80}, cap.menu, kSoft, kInk, 34, "round:26"));

    // Solution lines.
    GameObject& sol = boardDialog(m, "çözümPanel", 300, 640, &layer);
    m.çözümPanel = layer;
    label(rt, &sol, "title", Rect{0, 30, 620, 70}, cap.solution, 48, kInk, true);
    for (int i = 0; i < 5; ++i)
        m.çözümTexts[i] =
            &label(rt, &sol, indexed("çözümTexts", i), Rect{60, 120.0f + i * 72, 500, 64}, "", 40, kInk, true)
                 .gameObject();
    addControl(m, "solution.close", button(rt, &sol, "close", Rect{50, 510, 520, 96}, cap.close, kPrimary));

    // The second pair of volume sliders, reachable during a puzzle.
    GameObject& snd = boardDialog(m, "boardSound", 400, 480, &layer);
    m.boardSound = layer;
    label(rt, &snd, "title", Rect{0, 30, 620, 70}, cap.sound, 48, kInk, true);
    label(rt, &snd, "effects", Rect{50, 110, 520, 44}, cap.effects, 30, kInkSoft, true, TextAlign::Left);
    m.sliderSes2 = &image(rt, &snd, "sliderSes2", Rect{50, 156, 520, 56}, tint(kViolet, 0.0f), "");
    m.sliderSes2->addComponent<engine::Slider>();
    label(rt, &snd, "music", Rect{50, 226, 520, 44}, cap.music, 30, kInkSoft, true, TextAlign::Left);
    m.sliderMus2 = &image(rt, &snd, "sliderMus2", Rect{50, 272, 520, 56}, tint(kViolet, 0.0f), "");
    m.sliderMus2->addComponent<engine::Slider>();
    addControl(m, "boardSound.close", button(rt, &snd, "close", Rect{50, 360, 520, 90}, cap.close, kPrimary));
}

// [SECTION] menu, practice, level map, level panel, settings, dialogs -------------------------

void buildMenu(Main& m) {
    auto& rt = m.rt;
    const Captions& cap = m.cap;
    GameObject& menu = object(rt, nullptr, "menu", Rect{0, 0, 720, 1280});
    m.menu = &menu;
    image(rt, &menu, "bg", Rect{0, 0, 720, 1280}, kBackTop, std::string("gradient:") + kBackBottom);
    // Decoration: a few soft number bubbles behind the title.
    const struct {
        float x, y, s;
        const char* t;
    } bubbles[] = {
        {40, 70, 110, "7"}, {560, 110, 130, "+"}, {600, 330, 90, "3"}, {60, 310, 80, "×"}, {300, 40, 70, "9"}};
    for (const auto& b : bubbles) {
        GameObject& bb = image(rt, &menu, "bubble", Rect{b.x, b.y, b.s, b.s}, kGlass, "circle");
        label(rt, &bb, "t", Rect{0, 0, b.s, b.s}, b.t, int(b.s * 0.5f), tint(kOnDark, 0.35f), true);
    }
    label(rt, &menu, "title", Rect{0, 150, 720, 150}, cap.title, 112, kGold, true);
    label(rt, &menu, "subtitle", Rect{0, 290, 720, 60}, cap.subtitle, 34, kOnDarkSoft);
    GameObject& lives = image(rt, &menu, "lives", Rect{250, 370, 220, 70}, tint(kBad, 0.9f), "pill shadow");
    label(rt, &lives, "heart", Rect{20, 0, 70, 70}, "♥", 44, kOnDark, true);
    m.hakPaneller.push_back(
        &label(rt, &lives, indexed("hakPaneller", 0), Rect{90, 0, 110, 70}, "", 40, kOnDark, true, TextAlign::Left)
             .gameObject());

    struct Entry {
        const char* name;
        std::string_view caption;
        engine::Color color;
        float y;
    };
    const Entry entries[] = {
        {"levels", cap.levels, kPrimary, 490},
        {"practice", cap.practice, kSecondary, 640},
        {"fiveSeries", cap.fiveSeries, kViolet, 790},
        {"timedSeries", cap.timedSeries, kViolet, 940},
    };
    for (const auto& e : entries)
        addControl(
            m, std::string("menu.") + e.name,
            button(rt, &menu, e.name, Rect{90, e.y, 540, 124}, e.caption, e.color, kOnDark, 48, "round:40 shadow"));
    addControl(m, "menu.settings",
               button(rt, &menu, "openSettings", Rect{210, 1110, 300, 90}, "⚙ " + sv(cap.settings), kGlass, kOnDark, 34,
                      "pill"));
}

void buildPractice(Main& m) {
    auto& rt = m.rt;
    const Captions& cap = m.cap;
    GameObject& p = object(rt, nullptr, "çdPanel", Rect{0, 0, 720, 1280});
    m.practice = &p;
    image(rt, &p, "bg", Rect{0, 0, 720, 1280}, kBackTop, std::string("gradient:") + kBackBottom);
    addControl(m, "practice.back",
               button(rt, &p, "back", Rect{24, 40, 150, 80}, "‹ " + sv(cap.back), kGlass, kOnDark, 30, "pill"));
    label(rt, &p, "title", Rect{0, 170, 720, 90}, cap.practice, 72, kGold, true);
    label(rt, &p, "subtitle", Rect{0, 260, 720, 60}, cap.chooseDifficulty, 36, kOnDarkSoft);
    struct Entry {
        const char* name;
        std::string_view caption;
        const char* time;
        engine::Color color;
        float y;
    };
    const Entry entries[] = {{"kolay", cap.easy, "60", kGood, 400},
                             {"normal", cap.normal, "30", kPrimary, 600},
                             {"zor", cap.hard, "20", kBad, 800}};
    for (const auto& e : entries) {
        auto& b = button(rt, &p, e.name, Rect{90, e.y, 540, 170}, "", e.color, kOnDark, 48, "round:44 shadow");
        label(rt, &b.gameObject(), "caption", Rect{40, 0, 300, 170}, e.caption, 54, kOnDark, true, TextAlign::Left);
        GameObject& clock = image(rt, &b.gameObject(), "time", Rect{360, 45, 150, 80}, tint(kCard, 0.25f), "pill");
        label(rt, &clock, "t", Rect{0, 0, 150, 80}, std::string(e.time) + " Sn.", 36, kOnDark, true);
        addControl(m, std::string("practice.") + e.name, b);
    }
}

void buildLevelMap(Main& m) {
    auto& rt = m.rt;
    const Captions& cap = m.cap;
    GameObject& map = object(rt, nullptr, "levelMap", Rect{0, 0, 720, 1280});
    m.map = &map;
    image(rt, &map, "bg", Rect{0, 0, 720, 1280}, kBackTop, std::string("gradient:") + kBackBottom);
    addControl(m, "map.back",
               button(rt, &map, "back", Rect{24, 40, 150, 80}, "‹ " + sv(cap.menu), kGlass, kOnDark, 30, "pill"));
    label(rt, &map, "title", Rect{0, 140, 720, 90}, cap.levels, 70, kGold, true);
    GameObject& lives = image(rt, &map, "lives", Rect{520, 45, 176, 70}, tint(kBad, 0.9f), "pill shadow");
    label(rt, &lives, "heart", Rect{14, 0, 60, 70}, "♥", 40, kOnDark, true);
    m.hakPaneller.push_back(
        &label(rt, &lives, indexed("hakPaneller", 2), Rect{74, 0, 90, 70}, "", 38, kOnDark, true, TextAlign::Left)
             .gameObject());

    const int pages = kMapLevels / 10;
    for (int p = 0; p < pages; ++p) {
        // Pages sit at the map's origin: opening the map puts their offsets back to zero.
        GameObject& page = object(rt, &map, indexed("levelPanels", p), Rect{0, 0, 720, 1280});
        m.levelPanels.push_back(&page);
        for (int k = 0; k < 10; ++k) {
            int level = p * 10 + k + 1;
            // Two columns that wind down the page like a path.
            int row = k / 2, col = (row % 2 == 0) ? k % 2 : 1 - k % 2;
            float x = col == 0 ? 70 : 380;
            float y = 260.0f + row * 168;
            auto& b = button(rt, &page, indexed("levelButtons", level - 1), Rect{x, y, 270, 146}, "", kCard, kInk, 40,
                             "round:40 shadow");
            GameObject& bo = b.gameObject();
            auto& number = label(rt, &bo, "number", Rect{0, 6, 270, 100}, std::to_string(level), 72, kPrimary,
                                 true);  // child 0; the settings line under it, so the lock covers both
            GameObject& lock = image(rt, &bo, indexed("kilitler", level - 1), Rect{0, 0, 270, 146},
                                     style::rgb(86, 70, 170), "round:40");  // child 1
            image(rt, &lock, "icon", Rect{105, 36, 60, 60}, kOnDarkSoft, "icon:lock");
            label(rt, &lock, "number", Rect{0, 96, 270, 40}, std::to_string(level), 28, kOnDarkSoft, true);
            GameObject& done = image(rt, &bo, "tamam", Rect{214, -14, 64, 64}, kGood, "icon:check");  // child 2
            m.doneMarks.push_back(&done);
            const LevelRow* row_ =
                level <= static_cast<int>(m.config.levels.levels.size()) ? &m.config.levels.levels[level - 1] : nullptr;
            std::string info = row_ ? std::to_string(row_->soruSayısıInd) + " × " + std::to_string(row_->süreInd) + " s"
                                    : std::string();
            label(rt, &number.gameObject(), "info", Rect{0, 92, 270, 40}, info, 24, kInkSoft, true);
            m.levelButtons.push_back(&bo);
            m.kilitler.push_back(&lock);
        }
    }
    m.prevPage =
        &addControl(m, "map.prev",
                    button(rt, &map, "prev", Rect{70, 1140, 120, 96}, "‹", kSecondary, kOnDark, 60, "round:30 shadow"))
             .gameObject();
    m.nextPage =
        &addControl(m, "map.next",
                    button(rt, &map, "next", Rect{530, 1140, 120, 96}, "›", kSecondary, kOnDark, 60, "round:30 shadow"))
             .gameObject();
    m.pageLabel = &label(rt, &map, "page", Rect{200, 1140, 320, 96}, "", 34, kOnDarkSoft, true).gameObject();
}

void buildLevelPanel(Main& m) {
    auto& rt = m.rt;
    const Captions& cap = m.cap;
    GameObject* layer = nullptr;
    GameObject& card = dialog(rt, nullptr, "levelPanel", 330, 560, &layer);
    m.levelPanel = layer;
    GameObject& ribbon = image(rt, &card, "ribbon", Rect{150, -40, 320, 84}, kPrimary, "pill shadow");
    m.levelText11 = &label(rt, &ribbon, "levelText11", Rect{0, 0, 320, 84}, "", 40, kOnDark, true).gameObject();
    label(rt, &card, "stars", Rect{0, 70, 620, 90}, "★ ★ ★", 64, kGold, true);
    m.levelText1 = &label(rt, &card, "levelText1", Rect{0, 160, 620, 80}, "", 60, kInk, true).gameObject();
    m.levelText2 = &label(rt, &card, "levelText2", Rect{40, 240, 540, 100}, "", 36, kInkSoft).gameObject();
    addControl(m, "levelPanel.start",
               button(rt, &card, "start", Rect{50, 350, 520, 110}, "▶ " + sv(cap.start), kGood, kOnDark, 50));
    addControl(m, "levelPanel.back",
               button(rt, &card, "back", Rect{50, 474, 520, 70}, cap.back, kSoft, kInk, 32, "round:26"));
}

void buildSettings(Main& m) {
    auto& rt = m.rt;
    const Captions& cap = m.cap;
    GameObject* layer = nullptr;
    GameObject& card = dialog(rt, nullptr, "settings", 200, 880, &layer);
    m.settings = layer;
    label(rt, &card, "title", Rect{0, 30, 620, 80}, cap.settings, 56, kInk, true);
    auto slider = [&](const char* name, std::string_view caption, float y) {
        label(rt, &card, std::string(name) + "Caption", Rect{50, y, 520, 50}, caption, 34, kInkSoft, true,
              TextAlign::Left);
        GameObject& s = image(rt, &card, name, Rect{50, y + 56, 520, 60}, tint(kViolet, 0.0f), "");
        auto& sl = s.addComponent<engine::Slider>();
        sl.setRange(0.0f, 1.0f);
        return &s;
    };
    GameObject& track = image(rt, &card, "tracks", Rect{30, 120, 560, 300}, tint(kBackTop, 0.92f), "round:30");
    (void)track;
    m.sliderSes = slider("sliderSes", cap.effects, 140);
    m.sliderMus = slider("sliderMus", cap.music, 270);
    // The two captions sit on the dark track box.
    for (GameObject* c : card.children())
        if (c && (c->name() == "sliderSesCaption" || c->name() == "sliderMusCaption"))
            c->getComponent<engine::Text>()->color = kOnDarkSoft;

    label(rt, &card, "soundCaption", Rect{50, 450, 300, 90}, cap.sound, 40, kInk, true, TextAlign::Left);
    auto& sound = button(rt, &card, "soundSwitch", Rect{370, 455, 200, 80}, "", kGlass, kInk, 32, "pill");
    m.soundButton = &sound.gameObject();
    GameObject& on = image(rt, m.soundButton, "ses1", Rect{0, 0, 200, 80}, kGood, "pill");
    label(rt, &on, "t", Rect{0, 0, 200, 80}, "♪ " + sv(cap.soundOn), 32, kOnDark, true);
    GameObject& off = image(rt, m.soundButton, "ses2", Rect{0, 0, 200, 80}, kInkSoft, "pill");
    label(rt, &off, "t", Rect{0, 0, 200, 80}, sv(cap.soundOff), 32, kOnDark, true);
    m.ses1 = &on;
    m.ses2 = &off;
    m.imageA = &image(rt, m.soundButton, "imageA", Rect{-44, 26, 28, 28}, kGood, "circle");
    m.imageK = &image(rt, m.soundButton, "imageK", Rect{-44, 26, 28, 28}, kInkSoft, "circle");

    label(rt, &card, "languageCaption", Rect{50, 570, 520, 60}, cap.language, 40, kInk, true, TextAlign::Left);
    const struct {
        const char* name;
        const char* caption;
        Lang lang;
        float x;
    } langs[] = {{"tr", "Türkçe", Lang::Tr, 40}, {"en", "English", Lang::En, 224}, {"es", "Español", Lang::Es, 408}};
    for (const auto& l : langs) {
        bool current = l.lang == m.lang;
        addControl(m, std::string("settings.") + l.name,
                   button(rt, &card, l.name, Rect{l.x, 640, 172, 84}, l.caption, current ? kViolet : kSoft,
                          current ? kOnDark : kInk, 30, current ? "round:26 shadow" : "round:26"));
    }
    addControl(m, "settings.close", button(rt, &card, "close", Rect{50, 760, 520, 96}, cap.close, kPrimary));
}

void buildNoLives(Main& m) {
    auto& rt = m.rt;
    const Captions& cap = m.cap;
    GameObject* layer = nullptr;
    GameObject& card = dialog(rt, nullptr, "hakYokPanel", 400, 440, &layer);
    m.noLives = layer;
    label(rt, &card, "heart", Rect{0, 30, 620, 110}, "♥", 100, kBad, true);
    label(rt, &card, "title", Rect{0, 150, 620, 70}, cap.noLives, 48, kInk, true);
    label(rt, &card, "line", Rect{30, 220, 560, 60}, cap.noLivesLine, 32, kInkSoft);
    addControl(m, "noLives.ok", button(rt, &card, "ok", Rect{50, 310, 520, 96}, cap.ok, kPrimary));
}

void buildAudio(Main& m) {
    auto& rt = m.rt;
    GameObject& audio = object(rt, nullptr, "audio", Rect{});
    auto source = [&](const char* name, const char* clip, const char* group, bool loop) {
        GameObject& o = object(rt, &audio, name, Rect{});
        auto& s = o.addComponent<engine::AudioSource>();
        s.clip = clip;
        s.mixerGroup = group;
        s.loop = loop;
        return &o;
    };
    m.music1 = source("music1", "music1", "vMus", true);
    m.music1->getComponent<engine::AudioSource>()->playOnAwake = true;
    m.music2 = source("music2", "music2", "vMus", true);
    m.besDone = source("besDone", "done", "vSes", false);
    m.besFail = source("besFail", "fail", "vSes", false);
}

// [SECTION] components and wiring ----------------------------------------------------------------

void onClick(GameObject* o, std::function<void()> fn) {
    if (o) o->getComponent<engine::Button>()->onClick.addListener(std::move(fn));
}

void wire(Main& m) {
    auto& rt = m.rt;
    auto ref = [](GameObject* o) { return ObjectRef(o); };
    ObjectRef menu = ref(m.menu), board = ref(m.board), practice = ref(m.practice), map = ref(m.map),
              levelPanel = ref(m.levelPanel), settings = ref(m.settings), noLives = ref(m.noLives);
    std::vector<ObjectRef> dialogs;
    for (GameObject* d : m.boardDialogs) dialogs.push_back(ref(d));
    dialogs.push_back(ref(m.cdBaşlıyor));
    auto show = [](ObjectRef o, bool on) {
        if (o) o->setActive(on);
    };

    GameObject& setupObj = object(rt, nullptr, "screenSetup", Rect{});
    m.setup = &setupObj;
    auto& setup = setupObj.addComponent<ScreenSetup>();
    for (GameObject* o : {m.board, m.practice, m.map, m.levelPanel, m.settings, m.noLives, m.timer, m.Açıl1, m.Açıl2,
                          m.tahtaEngel, m.çözümPanel, m.üçyüzSnDogru, m.cdBaşlıyor})
        setup.hideAfterStart.push_back(ref(o));
    for (GameObject* d : m.boardDialogs) setup.hideAfterStart.push_back(ref(d));
    for (GameObject* o : m.yedekNumaralar) setup.hideAfterStart.push_back(ref(o));
    for (GameObject* o : m.rowObjects) setup.hideAfterStart.push_back(ref(o));
    // Opening the map shows the marks of the levels reached; the others start hidden.
    for (GameObject* o : m.doneMarks) setup.hideAfterStart.push_back(ref(o));

    auto& pager = setupObj.addComponent<LevelPager>();
    for (GameObject* p : m.levelPanels) pager.pages.push_back(ref(p));
    pager.pageLabel = m.pageLabel->getComponent<engine::Text>();
    pager.prev = m.prevPage->getComponent<engine::Button>();
    pager.next = m.nextPage->getComponent<engine::Button>();
    pager.pageWord = sv(m.cap.page);
    engine::Ref<LevelPager> pagerRef(&pager);
    onClick(m.prevPage, [pagerRef] { pagerRef->previousPage(); });
    onClick(m.nextPage, [pagerRef] { pagerRef->nextPage(); });
    auto& gate = setupObj.addComponent<LevelLockGate>();
    for (std::size_t i = 0; i < m.levelButtons.size(); ++i) {
        gate.buttons.push_back(m.levelButtons[i]->getComponent<engine::Button>());
        gate.locks.push_back(ref(m.kilitler[i]));
    }

    // Navigation that belongs to the layout.
    onClick(m.control("menu.practice"), [=] {
        show(menu, false);
        show(practice, true);
    });
    onClick(m.control("practice.back"), [=] {
        show(practice, false);
        show(menu, true);
    });
    onClick(m.control("menu.settings"), [=] { show(settings, true); });
    onClick(m.control("settings.close"), [=] { show(settings, false); });
    onClick(m.control("noLives.ok"), [=] { show(noLives, false); });
    onClick(m.control("solution.close"), [solution = ref(m.çözümPanel)] {
        if (solution) solution->setActive(false);
    });
    onClick(m.control("map.back"), [=] {
        show(map, false);
        show(levelPanel, false);
        show(board, false);
        show(menu, true);
    });
    for (Lang l : {Lang::Tr, Lang::En, Lang::Es}) {
        const char* key = l == Lang::Tr ? "settings.tr" : l == Lang::En ? "settings.en" : "settings.es";
        engine::Runtime* rtp = &rt;
        onClick(m.control(key), [rtp, l, current = m.lang] {
            if (l != current) rtp->loadScreen(mainScreenName(l));
        });
    }
    // The components, found by the tags their partners look for.
    m.player->setTag("GameController");
    m.core->setTag("Core");
    m.levels->setTag("LevelManager");
    // Components start in the order they are added: the volume component comes first, since the
    // player component puts the volumes on the sliders when it starts.
    auto& audio = m.volumes->addComponent<audioManager>();
    auto& player = m.player->addComponent<RegisterPlayer>();
    auto& soal = m.core->addComponent<Soal>();
    auto& levels = m.levels->addComponent<levelManager>();
    auto& gm = m.board->addComponent<gameManager>();
    engine::Ref<RegisterPlayer> P(&player);
    engine::Ref<Soal> S(&soal);
    engine::Ref<levelManager> L(&levels);
    engine::Ref<gameManager> G(&gm);
    auto text = [](GameObject* o) { return o ? o->getComponent<engine::Text>() : engine::Ref<engine::Text>{}; };

    // Player profile: language, lives labels, panels, volumes, music, solution lines.
    player.sceneNo = static_cast<int>(m.lang);
    for (GameObject* h : m.hakPaneller) player.hakPaneller.push_back(text(h));
    player.hakYokPanel = ref(m.noLives);
    player.sliderSes = m.sliderSes->getComponent<engine::Slider>();
    player.sliderMus = m.sliderMus->getComponent<engine::Slider>();
    player.sliderSes2 = m.sliderSes2->getComponent<engine::Slider>();
    player.sliderMus2 = m.sliderMus2->getComponent<engine::Slider>();
    player.music1 = m.music1->getComponent<engine::AudioSource>();
    player.music2 = m.music2->getComponent<engine::AudioSource>();
    for (int i = 0; i < 5; ++i) player.çözümTexts[i] = ref(m.çözümTexts[i]);

    // Round controller: the intro strip made at every puzzle start.
    std::string go = sv(m.cap.start) + "!";
    soal.soruPanel = engine::Template("soruPanel", [go, board](GameObject& root) {
        root.setTag("GirişClone");
        // On the board, so panels above the board cover it and it hides with the board.
        if (board) root.setParent(board.get());
        root.rect = Rect{0, 0, 720, 1280};
        engine::Runtime& r = *root.runtime();
        GameObject& strip = image(r, &root, "strip", Rect{190, 820, 340, 92}, kPrimary, "pill shadow");
        label(r, &strip, "caption", Rect{0, 0, 340, 92}, go, 46, kOnDark, true);
        root.addComponent<IntroStrip>();
    });

    // The board and its widgets.
    for (int i = 0; i < 6; ++i) {
        gm.numaralar[i] = ref(m.numaralar[i]);
        auto& bm = m.numaralar[i]->addComponent<buttonManager>();
        engine::Ref<buttonManager> B(&bm);
        onClick(m.numaralar[i], [B] { B->click(); });
    }
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 5; ++k) gm.satırlar[i][k] = ref(m.satırlar[i][k]);
        m.satırlar[i][4]->addComponent<buttonManager>();  // carries the result; not pressable here
        gm.yedekNumaralar[i] = ref(m.yedekNumaralar[i]);
        auto& bm = m.yedekNumaralar[i]->addComponent<buttonManager>();
        engine::Ref<buttonManager> B(&bm);
        onClick(m.yedekNumaralar[i], [B] { B->click(); });
    }
    for (int i = 0; i < 4; ++i) {
        gm.işlemButonları[i] = ref(m.işlemButonları[i]);
        auto& bm = m.işlemButonları[i]->addComponent<buttonManager>();
        bm.değer = i;
        engine::Ref<buttonManager> B(&bm);
        onClick(m.işlemButonları[i], [B] { B->clickOperator(); });
    }
    gm.mainNumber = text(m.mainNumber);
    gm.temizleButton = m.temizleButton->getComponent<engine::Button>();
    onClick(m.temizleButton, [G] { G->temizle(); });
    gm.tahtaEngel = ref(m.tahtaEngel);
    gm.Açıl1 = ref(m.Açıl1);
    gm.açılT1 = text(m.açılT1);
    gm.Açıl2 = ref(m.Açıl2);
    gm.açılT2 = text(m.açılT2);
    gm.levelText = text(m.levelText);
    gm.çözümPanel = ref(m.çözümPanel);
    onClick(m.solutionButton, [G] { G->çözümPanelAç(); });
    gm.timer = ref(m.timer);
    auto& tc = m.timer->addComponent<timerControl>();
    tc.timer = text(m.timer);
    gm.tebrikPanel = ref(m.tebrikPanel);
    gm.tebrikDevamPanel = ref(m.tebrikDevamPanel);
    gm.tebrikDevamText = text(m.tebrikDevamText);
    gm.süreDolduPanel = ref(m.süreDolduPanel);
    gm.çdSonPanel = ref(m.çdSonPanel);
    gm.çdKazan = ref(m.çdKazan);
    gm.çdKaybet = ref(m.çdKaybet);
    gm.leveller = ref(m.levels);
    for (int i = 0; i < 6; ++i) gm.beşSoruTexts[i] = text(m.beşSoruTexts[i]);
    for (int i = 0; i < 3; ++i) gm.beşSoruGos[i] = ref(m.beşSoruGos[i]);
    gm.beşSoruDevam = ref(m.beşSoruDevam);
    gm.beşSoruSon = ref(m.beşSoruSon);
    gm.besDone = m.besDone->getComponent<engine::AudioSource>();
    gm.besFail = m.besFail->getComponent<engine::AudioSource>();
    for (int i = 0; i < 2; ++i) gm.üçyüzSnTexts[i] = text(m.üçyüzSnTexts[i]);
    gm.üçyüzSnDogru = ref(m.üçyüzSnDogru);
    gm.üçyüzSnDevam = ref(m.üçyüzSnDevam);
    gm.üçyüzSnSon = ref(m.üçyüzSnSon);

    // Practice panel.
    auto& cd = m.practice->addComponent<cdController>();
    cd.zorluk = text(m.zorluk);
    cd.süre = text(m.süre);
    cd.çdPanel = ref(m.practice);
    cd.hesapPanel = board;
    cd.cdBaşlıyor = ref(m.cdBaşlıyor);
    engine::Ref<cdController> CD(&cd);
    onClick(m.control("practice.kolay"), [CD] { CD->kolayBaşla(); });
    onClick(m.control("practice.normal"), [CD] { CD->normalBaşla(); });
    onClick(m.control("practice.zor"), [CD] { CD->zorBaşla(); });

    // Level map and level panel.
    levels.levelPanel = levelPanel;
    levels.hesapPanel = board;
    for (GameObject* b : m.levelButtons) levels.levelButtons.push_back(ref(b));
    for (GameObject* k : m.kilitler) levels.kilitler.push_back(ref(k));
    for (GameObject* p : m.levelPanels) levels.levelPanels.push_back(ref(p));
    levels.levelText1 = text(m.levelText1);
    levels.levelText11 = text(m.levelText11);
    levels.levelText2 = text(m.levelText2);
    for (std::size_t i = 0; i < m.levelButtons.size(); ++i) {
        auto& data = m.levelButtons[i]->addComponent<LevelData>();
        if (i < m.config.levels.levels.size()) {
            const LevelRow& row = m.config.levels.levels[i];
            data.LevelIndex = row.LevelIndex;
            data.soruSayısıInd = row.soruSayısıInd;
            data.süreInd = row.süreInd;
            data.soruLevelIndex = row.soruLevelIndex;
        }
        engine::Ref<LevelData> D(&data);
        onClick(m.levelButtons[i], [D] { D->click(); });
    }
    onClick(m.control("menu.levels"), [=] {
        show(menu, false);
        show(map, true);
        L->levelPanelAç();
    });
    onClick(m.control("levelPanel.start"), [=] {
        show(levelPanel, false);
        show(map, false);
        G->timerBegin();
    });
    onClick(m.control("levelPanel.back"), [=] {
        L->levelGeri();
        show(levelPanel, false);
    });
    onClick(m.control("level.next"), [=, done = ref(m.tebrikPanel)] {
        show(done, false);
        show(map, true);
        L->sonrakiLevel();
    });
    onClick(m.control("level.doneMap"), [=, done = ref(m.tebrikPanel)] {
        show(done, false);
        show(map, true);
        L->levelPanelAç();
    });
    onClick(m.control("level.retry"), [=, over = ref(m.süreDolduPanel)] {
        show(over, false);
        L->levellerYenidenBaşla();
    });
    onClick(m.control("level.overMap"), [=, over = ref(m.süreDolduPanel)] {
        show(over, false);
        show(map, true);
        L->levelPanelAç();
    });

    // The two series.
    onClick(m.control("menu.fiveSeries"), [=] {
        show(menu, false);
        show(board, true);
        S->beşSoruSoalBaşla();
    });
    onClick(m.control("five.again"), [=, end = ref(m.beşSoruSon)] {
        show(end, false);
        S->beşSoruSoalBaşla();
    });
    onClick(m.control("menu.timedSeries"), [=] {
        show(menu, false);
        show(board, true);
        S->üçyüzSnBaşla();
    });
    onClick(m.control("timed.extend"), [G] { G->üçyüzSnDev(); });
    onClick(m.control("timed.finish"), [=, offer = ref(m.üçyüzSnDevam)] {
        show(offer, false);
        G->üçyüzSnSo();
    });
    onClick(m.control("timed.again"), [=, end = ref(m.üçyüzSnSon)] {
        show(end, false);
        S->üçyüzSnBaşla();
    });

    // Settings: volumes through the mixer, the sound switch, the language choice.
    engine::Ref<audioManager> A(&audio);
    for (GameObject* s : {m.sliderSes, m.sliderSes2})
        s->getComponent<engine::Slider>()->onValueChanged.addListener(&audio, [A](float v) { A->sesler(v); });
    for (GameObject* s : {m.sliderMus, m.sliderMus2})
        s->getComponent<engine::Slider>()->onValueChanged.addListener(&audio, [A](float v) { A->müzik(v); });
    auto& sw = m.soundButton->addComponent<SesiAçKapa>();
    sw.ses1 = ref(m.ses1);
    sw.ses2 = ref(m.ses2);
    sw.imageA = m.imageA->getComponent<engine::Image>();
    sw.imageK = m.imageK->getComponent<engine::Image>();
    engine::Ref<SesiAçKapa> SW(&sw);
    onClick(m.soundButton, [SW] { SW->Click(); });
    for (Lang l : {Lang::Tr, Lang::En, Lang::Es}) {
        const char* key = l == Lang::Tr ? "settings.tr" : l == Lang::En ? "settings.en" : "settings.es";
        engine::Runtime* rtp = &rt;
        onClick(m.control(key), [rtp, l, current = m.lang] {
            // The stored start screen: 1 the Turkish one, 2 the router by system language.
            if (auto holder = rtp->findObjectOfType<languageHolder>(true)) {
                holder->langIndex = l == Lang::Tr ? 1 : 2;
                holder->SaveİlkGiriş();
            }
            if (l != current) rtp->loadScreen(mainScreenName(l));
        });
    }

    // The lives labels show the count from the first frame on, before any game event refreshes them.
    setup.afterStart = [P] { P->haklar(); };

    // Back to the menu from anywhere on the board: the countdown stops, every panel closes.
    auto toMenu = [=] {
        G->timerStop();
        for (const auto& d : dialogs) show(d, false);
        show(board, false);
        show(map, false);
        show(levelPanel, false);
        show(practice, false);
        show(menu, true);
    };
    for (const char* key : {"board.menu", "practice.menu", "five.menu", "timed.menu"}) onClick(m.control(key), toMenu);
    onClick(m.control("practice.again"), [=, result = ref(m.çdSonPanel)] {
        show(result, false);
        show(board, false);
        show(practice, true);
    });
    onClick(m.control("board.sound"), [sound = ref(m.boardSound)] {
        if (sound) sound->setActive(true);
    });
    onClick(m.control("boardSound.close"), [sound = ref(m.boardSound)] {
        if (sound) sound->setActive(false);
    });
}

}  // namespace

// [SECTION] registry ---------------------------------------------------------------------------------

void buildMainScreen(engine::Runtime& rt, Lang lang, const Config& config) {
    engine::Runtime::BuildScope scope(rt);
    Main m{rt, lang, captions(lang), config};
    // The volume component starts first: the player component puts the volumes on the sliders
    // when it starts, and every slider change goes through the volume component.
    m.volumes = &object(rt, nullptr, "audioManager", Rect{});
    m.player = &object(rt, nullptr, "GameController", Rect{});
    m.core = &object(rt, nullptr, "Core", Rect{});
    m.levels = &object(rt, nullptr, "LevelManager", Rect{});
    buildAudio(m);
    buildBoard(m);
    buildMenu(m);
    buildPractice(m);
    buildLevelMap(m);
    buildLevelPanel(m);
    buildSettings(m);
    buildNoLives(m);
    wire(m);
}

}  // namespace screens
