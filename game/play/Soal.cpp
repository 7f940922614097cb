#include "game/play/Soal.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Runtime.hpp"
#include "game/play/GameType.hpp"
#include "game/play/ModeSteps.hpp"
#include "game/play/PuzzleFile.hpp"
#include "game/play/gameManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "solver/Solver.hpp"

// [SECTION] screen start
// [SECTION] loading a puzzle file
// [SECTION] starting a puzzle
// [SECTION] mode entry points
// [SECTION] clean-up and banners

namespace {
// Assigned as a string: GCC 12 at -O3 warns wrongly (-Wrestrict) on assigning this literal.
const std::string kDash = "-";  // no close result yet
}  // namespace

// [SECTION] screen start

Soal::Soal() = default;
Soal::~Soal() = default;

void Soal::start() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController3 = findWithTag("HesapPanel")->getComponent<gameManager>();
}

// [SECTION] loading a puzzle file

void Soal::SoalBegin() {
    const std::string name = std::to_string(levelNo);
    nextSoal = true;
    auto text = runtime().textResources().load(name);
    fileName_ = name;
    fileMissing_ = !text;
    jsonString = text ? *text : std::string{};
    startLoad();
}

void Soal::sadeceJson() {
    nextSoal = true;
    startLoad();
}

void Soal::startLoad() {
    if (filePath.find("://") == std::string::npos) {
        parseAndDraw();  // no web address: the whole load happens inside this call
        return;
    }
    modeSteps().startRoutine(fetchFile());
}

engine::Routine Soal::fetchFile() {
    const std::string address = filePath;
    engine::FetchResult result = co_await fetch(address);
    if (result.ok) {
        jsonString = result.text;
        fileName_ = address;
        fileMissing_ = false;
    } else {
        // The shipped file (or the one loaded before) stays the source of the puzzle.
        log("Puzzle file " + address + ": web transfer failed (" + result.error + "); using puzzle file " + fileName_);
    }
    parseAndDraw();
}

void Soal::parseAndDraw() {
    // Every puzzle of a level reloads the same file: parse and check a text only once.
    if (!entriesValid_ || fileMissing_ || jsonString != parsedText_) {
        soalData = nlohmann::json::parse(jsonString, nullptr, /*allow_exceptions=*/false);
        const std::string fault = fileMissing_ ? std::string("missing") : puzzle_file::check(soalData, kEntries);
        entriesValid_ = fault.empty();
        parsedText_ = entriesValid_ ? jsonString : std::string{};
        if (!entriesValid_) {
            log("Puzzle file " + fileName_ + ": " + fault + "; drawing the puzzle instead");
        }
    }
    rassal();
}

void Soal::rassal() {
    do {
        rnd = runtime().random().range(0, kEntries);
    } while (rnd == eskiRnd);
    modeSteps().invoke([soal = engine::Ref<Soal>(this)] { soal->YarısmaBasla(); }, 0.1);
}

// [SECTION] starting a puzzle

void Soal::YarısmaBasla() {
    eskiRnd = rnd;
    if (!nextSoal) return;

    şıkYoket();
    soruDest();

    RegisterPlayer& player = *gameController;
    gameManager& board = *gameController3;
    player.kaçYaklaşık = 0;
    board.temizle();
    numberSoal = rnd;

    switch (player.gameType) {
        case GameType::kLevelPath:
        case GameType::kTimedSeries:
        case GameType::kPractice:
            if (entriesValid_) {
                putFileEntry();
            } else {
                // A broken file: a drawn puzzle keeps the round going, with the solver's solution.
                drawPuzzle();
                board.numaralarGelsin();
                writeDrawnSolution();
            }
            break;
        case GameType::kFiveSeries:
            drawPuzzle();
            board.numaralarGelsin();
            writeDrawnSolution();
            break;
        default:  // a duel: its numbers are on the board already
            board.numaralarGelsin();
            break;
    }

    if (!soruPanel.name().empty()) instantiate(soruPanel, nullptr, {});
}

void Soal::putFileEntry() {
    const nlohmann::json& entry = soalData["data"][numberSoal];
    gameManager& board = *gameController3;
    board.r1 = entry["r1"].get<int>();
    board.r2 = entry["r2"].get<int>();
    board.r3 = entry["r3"].get<int>();
    board.r4 = entry["r4"].get<int>();
    board.r5 = entry["r5"].get<int>();
    board.r6 = entry["r6"].get<int>();
    board.rMain = entry["rMain"].get<int>();
    board.numaralarGelsin();
    static constexpr std::array<const char*, RegisterPlayer::kSolutionLines> kLines{"s1", "s2", "s3", "s4", "s5"};
    for (int i = 0; i < RegisterPlayer::kSolutionLines; ++i) {
        writeLine(gameController->çözümTexts[i], puzzle_file::asText(entry, kLines[i]));
    }
}

void Soal::drawPuzzle() {
    auto& random = runtime().random();
    gameManager& board = *gameController3;
    board.r1 = random.range(1, 10);
    board.r2 = random.range(1, 10);
    board.r3 = random.range(1, 10);
    board.r4 = random.range(1, 10);
    board.r5 = random.range(1, 10);
    board.r6 = random.range(20, 99);
    board.rMain = random.range(110, 1000);
}

// A drawn puzzle has no lines in a file: the solution card shows the best the solver finds, as
// move lines like a file's ("98 + 9 = 107"), the last one followed by the distance when the target
// cannot be reached (" (3 y.)", as the board's close-result banner writes it).
void Soal::writeDrawnSolution() {
    if (!solver_) solver_ = std::make_unique<solver::Solver>();
    const gameManager& board = *gameController3;
    const std::array<std::int32_t, 6> numbers{board.r1, board.r2, board.r3, board.r4, board.r5, board.r6};
    solver::Options options;
    options.reachable = false;
    const auto best = solver_->solve(numbers, board.rMain, options);
    std::array<std::string, RegisterPlayer::kSolutionLines> lines{};
    if (best) {
        const std::size_t n = std::min(best->moves.size(), lines.size());
        for (std::size_t i = 0; i < n; ++i) {
            const solver::Move& m = best->moves[i];
            lines[i] = solver::moveText(m.a, m.op, m.b, m.result);
        }
        if (!best->exact && n > 0) lines[n - 1] += " (" + std::to_string(best->distance) + " y.)";
    }
    for (int i = 0; i < RegisterPlayer::kSolutionLines; ++i) writeLine(gameController->çözümTexts[i], lines[i]);
}

void Soal::writeLine(engine::ObjectRef& line, const std::string& text) {
    if (!line) return;  // a screen without a solution panel
    if (auto label = line->getComponent<engine::Text>()) label->text = text;
}

void Soal::düelloBaşla() {
    gameController3->numaralarGelsin();
    gameController3->timerBegin();
}

// [SECTION] mode entry points

void Soal::beşSoruSoalBaşla() {
    RegisterPlayer& player = *gameController;
    gameManager& board = *gameController3;
    player.gameType = GameType::kFiveSeries;
    board.beşSoruPuan = 0;
    player.kaçıncıSoru = 1;
    board.Açıl1->setActive(false);
    board.Açıl2->setActive(true);
    board.açılT2->text = kDash;
    beşSoruSoal();
}

void Soal::beşSoruSoal() {
    RegisterPlayer& player = *gameController;
    gameManager& board = *gameController3;
    board.levelText->text = std::to_string(player.kaçıncıSoru) + ". Soru";
    player.kaçıncıSoru += 1;
    board.açılT2->text = kDash;
    player.kaçYaklaşık = 0;
    board.timeLimit = 30;
    SoalBegin();
    board.timerStop();
    board.timerBegin();
}

void Soal::üçyüzSnBaşla() {
    RegisterPlayer& player = *gameController;
    gameManager& board = *gameController3;
    player.gameType = GameType::kTimedSeries;
    board.üçyüzSnKullanildi = false;
    board.Açıl1->setActive(true);
    board.Açıl2->setActive(false);
    player.kaçıncıSoru = 1;
    board.üçyüzSnSayaç = 1;
    board.açılT1->text = "1. soru";
    board.levelText->text.clear();  // the five-puzzle series' number is not this series'
    board.timeLimit = 100;
    levelNo = 1;
    SoalBegin();
    board.timerStop();
    board.timerBegin();
}

void Soal::çevrimdışıBaşla() {
    gameController->gameType = GameType::kPractice;
    // Practice shows no banner and no puzzle number: hide what a level or a series left.
    gameController3->Açıl1->setActive(false);
    gameController3->Açıl2->setActive(false);
    gameController3->levelText->text.clear();
    SoalBegin();
    gameController3->timerStop();
    gameController3->timerBegin();
}

// [SECTION] clean-up and banners

void Soal::soruDest() {
    if (auto intro = findWithTag("GirişClone")) destroy(intro);
}

void Soal::şıkYoket() {
    for (auto& choice : findGameObjectsWithTag("Jawaban")) destroyImmediate(choice);
}

void Soal::leveliAçText() { gameController3->levelAçılText(); }

ModeSteps& Soal::modeSteps() {
    if (!modeSteps_) {
        engine::GameObject& holder = runtime().createObject("modeSteps", &gameObject());
        modeSteps_ = &holder.addComponent<ModeSteps>();
    }
    return *modeSteps_;
}

void Soal::leaveMode() {
    if (modeSteps_) destroyImmediate(modeSteps_->gameObject().ref());
    modeSteps_ = {};
    nextSoal = false;
    if (gameController3) gameController3->timerStop();
}

void Soal::timerBegin() {
    const float seconds = gameController->lvlTime;
    gameController3->timeLimit = seconds;
    gameController3->zamansayaç = static_cast<int>(seconds);
}
