#include "game/play/Soal.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/Widgets.hpp"
#include "game/Widgets.hpp"
#include "game/backend/Retry.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/play/DailySet.hpp"
#include "game/play/GameType.hpp"
#include "game/play/ModeSteps.hpp"
#include "game/play/PuzzleFile.hpp"
#include "game/play/ZamanSayac.hpp"
#include "game/play/gameManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "solver/Solver.hpp"

// [SECTION] screen start
// [SECTION] loading a puzzle file
// [SECTION] starting a puzzle
// [SECTION] mode entry points
// [SECTION] clean-up and banners
// [SECTION] answer-choice round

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
            if (auto daily = board.gameObject().getComponent<DailySet>(); daily && daily->active()) {
                daily->put(player.kaçıncıSoru - 2);  // the series counts from 1 and is one ahead here
                break;
            }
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
    // The daily set plays as this series; any other start of the series ends the set.
    if (auto daily = board.gameObject().getComponent<DailySet>()) daily->takeStart();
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
    // Today's daily set left half played ends its one attempt with what was scored.
    if (gameController3)
        if (auto daily = gameController3->gameObject().getComponent<DailySet>())
            daily->leave(gameController3->beşSoruPuan);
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

// [SECTION] answer-choice round

namespace {

constexpr double kChoicesAfter = 1.0;  // soruGelsin -> şıklarGelsin
constexpr double kTimeBarAfter = 0.1;  // şıklarGelsin -> zamanSlid
constexpr double kClockAfter = 1.0;    // zamanSlid -> timerBegin
constexpr double kVerdictAfter = 2.0;  // the press -> dogru or yanlıs
constexpr double kAfterVerdict = 3.0;  // dogru -> doğruCevap, yanlıs -> yanlışCevap
constexpr int kShuffleSlots = 3;       // a choice moves to one of the first three places
constexpr int kAllSteps = 17;          // levelNo after the sixteenth correct answer
constexpr int kAdvertCycle = 6;        // reklamSayaç runs 0 .. 5
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const char* const kCorrectName = "JawabanBenar";
const char* const kWrongName = "JawabanSalah";

using widgets::show;

void paintButton(const engine::ObjectRef& button, engine::Color colour) {
    if (!button) return;
    if (auto image = button->getComponent<engine::Image>()) image->color = colour;
}

// A choice as its button shows it: a string as it is, any other value in JSON form.
std::string choiceText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

void logReply(const engine::Component* sender, const gsmanager::Reply& reply) {
    if (!reply.error) sender->log("Score Posted Successfully...");
}

}  // namespace

void Soal::soruGelsin() {
    if (parentSoru) parentSoru->play("SoruGiriş");
    invoke(&Soal::şıklarGelsin, kChoicesAfter);
}

const nlohmann::json* Soal::currentChoices() const {
    if (!soalData.is_object()) return nullptr;
    auto data = soalData.find("data");
    if (data == soalData.end() || !data->is_array() || numberSoal < 0 ||
        static_cast<std::size_t>(numberSoal) >= data->size())
        return nullptr;
    const nlohmann::json& entry = (*data)[static_cast<std::size_t>(numberSoal)];
    if (!entry.is_object()) return nullptr;
    auto choices = entry.find("jawaban");
    if (choices == entry.end() || !choices->is_array()) return nullptr;
    return &*choices;
}

void Soal::şıklarGelsin() {
    tiklandi = false;
    engine::ObjectRef slots = find("Şıklar");
    const nlohmann::json* choices = currentChoices();
    if (!choices || choices->empty()) {
        // A drawn puzzle (a broken or missing file) has no choices: the round's time runs out.
        log("Puzzle file " + fileName_ + ", entry " + std::to_string(numberSoal) + ": no answer choices");
    } else if (!slots) {
        log("Answer choices: no object named \"Şıklar\"");
    } else {
        for (std::size_t i = 0; i < choices->size(); ++i) {
            // The template lays out its own rectangle: the choice keeps it inside "Şıklar".
            engine::ObjectRef choice = instantiate(jawabanPrefab, slots, {});
            if (!choice) continue;
            if (auto label = choice->getComponentInChildren<engine::Text>(true))
                label->text = choiceText((*choices)[i]);
            if (!choicesClip.empty()) slots->play(choicesClip);
            choice->setName(i == 0 ? std::string(kCorrectName) : kWrongName + std::to_string(i));
            if (auto button = choice->getComponent<engine::Button>())
                button->onClick.addListener(this, [this, x = std::to_string(i)] { Jawaban(x); });
            choice->setSiblingIndex(static_cast<std::size_t>(runtime().random().range(0, kShuffleSlots)));
        }
    }
    nextSoal = false;
    clickJawaban = true;
    invoke(&Soal::zamanSlid, kTimeBarAfter);
}

void Soal::zamanSlid() {
    show(zamanSlider, true);
    sliderAl();
    invoke(&Soal::timerBegin, kClockAfter);
}

void Soal::sliderAl() {
    if (auto bar = find("ZamanSlider"))
        if (auto clock = bar->getComponent<ZamanSayaç>()) clock->yeniSlider();
}

void Soal::Jawaban(const std::string& x) {
    if (!clickJawaban) return;
    if (tık) tık->play();
    tiklandi = true;
    if (x == "0") {
        invoke(&Soal::dogru, kVerdictAfter);
    } else {
        y = x;
        invoke(&Soal::yanlıs, kVerdictAfter);
    }
    zamansayaç2 = zamansayaç;
    nextSoal = true;
    zamansayaç = static_cast<int>(std::nearbyint(bölümZamanı));  // to nearest, ties to even
    show(zamanSlider, false);
    clickJawaban = false;
}

void Soal::dogru() {
    RegisterPlayer& player = *gameController;
    std::int64_t multiplied = static_cast<std::int64_t>(score) * player.SeviyeKatsayısı;
    if (player.SeviyeKatsayısı2 != 0) {
        multiplied /= player.SeviyeKatsayısı2;  // truncates towards zero
    } else {
        log("Answer score: the title multiplier's divisor is 0; the plain score counts");
        multiplied = score;
    }
    const std::int64_t total = player.puan + multiplied + static_cast<std::int64_t>(zamansayaç2) * 10;
    player.puan = static_cast<int>(
        std::clamp<std::int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (auto correct = find(kCorrectName)) paintButton(correct, kGreen);
    if (auto sound = getComponent<engine::AudioSource>()) sound->play();
    show(doğru, true);
    levelNo += 1;
    invoke(&Soal::doğruCevap, kAfterVerdict);
    if (tebrikBonusPanel) tebrikBonusPanel->play("BonusAnim3");
}

void Soal::doğruCevap() {
    RegisterPlayer& player = *gameController;
    show(yarışmaPanel, false);
    show(ikinciŞansPanel, false);
    player.reklamSayaç += 1;
    if (player.reklamSayaç > kAdvertCycle - 1) player.reklamSayaç -= kAdvertCycle;
    if (levelNo != kAllSteps) {
        show(tebrikPanel, true);
        tebrikAnim();
        return;
    }
    show(sonTebrikPanel, true);
    puanGönder();
    player.başarıPuanıGönder();
    player.SeviyeKontrol();
    if (player.puanT < player.puan) player.puanT = player.puan;
}

void Soal::tebrikAnim() {
    gameController->bonusAçık = false;
    if (tebrikPanel) tebrikPanel->play("TebrikAnim" + std::to_string(levelNo));
    if (tebrikBonusPanel) tebrikBonusPanel->play(levelNo == 1 ? "BonusAnimX1" : "BonusAnimX2");
}

void Soal::yanlıs() {
    if (auto wrong = find(kWrongName + y)) paintButton(wrong, kRed);
    if (yanlışSes) yanlışSes->play();
    show(yanlış, true);
    invoke(&Soal::yanlışCevap, kAfterVerdict);
}

void Soal::yanlışCevap() {
    RegisterPlayer& player = *gameController;
    if (player.ikinciŞans != 0) {
        yanlışCevap2();
        return;
    }
    player.ikinciŞans = 1;
    show(ikinciŞansPanel, true);
}

void Soal::endSeries() {
    RegisterPlayer& player = *gameController;
    puanGönder();
    player.SeviyeKontrol();
    if (player.puanT < player.puan) player.puanT = player.puan;
}

void Soal::yanlışCevap2() {
    show(yarışmaPanel, false);
    gameController->ikinciŞans = 1;
    show(oyunBittiPanel, true);
    endSeries();
}

void Soal::zamanDoldu() {
    show(yarışmaPanel, false);
    show(oyunBittiPanel, true);
    endSeries();
}

void Soal::oyunBitti() {
    show(yanlışCevapPanel, false);
    show(zamanDolduPanel, false);
    show(oyunBittiPanel, true);
    YeniOyun();
}

void Soal::YeniOyun() {
    endSeries();
    timeLimit = 10;
    zamansayaç = 10;
    levelNo = 1;
    score = 10;
}

void Soal::puanGönder() {
    retry::sendEvent(*this, gsmanager::event("c").intAttr("p", gameController->puan),
                     {.success = "Score Posted Successfully...", .error = "Error Posting Score..."});
}

void Soal::ikinciŞansP() {
    show(ikinciŞansPanel, true);
    if (ikinciŞansText) ikinciŞansText->text = std::to_string(gameController->ikinciŞans);
}

void Soal::ikinciŞansP1() { show(ikinciŞansPanel1, true); }

void Soal::soruYıldızEkle() {
    gsmanager::event("addSY")
        .intAttr("sy", gameController->ekk)
        .send([this](const auto& r) { logReply(this, r); }, this);
}

void Soal::sıraYıldızEkle() {
    gsmanager::event("addLY")
        .intAttr("ly", gameController->ekk)
        .send([this](const auto& r) { logReply(this, r); }, this);
}
