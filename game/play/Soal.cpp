#include "game/play/Soal.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Runtime.hpp"
#include "game/play/GameType.hpp"
#include "game/play/PuzzleFile.hpp"
#include "game/play/gameManager.hpp"
#include "game/profile/RegisterPlayer.hpp"

// [SECTION] screen start
// [SECTION] loading a puzzle file
// [SECTION] starting a puzzle
// [SECTION] mode entry points
// [SECTION] clean-up and banners

namespace {
// Assigned as a string: GCC 12 at -O3 warns wrongly (-Wrestrict) on assigning this literal.
const std::string kTire = "-";  // no close result yet
}  // namespace

// [SECTION] screen start

void Soal::start() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController3 = findWithTag("HesapPanel")->getComponent<gameManager>();
}

// [SECTION] loading a puzzle file

void Soal::SoalBegin() {
    const std::string ad = std::to_string(levelNo);
    nextSoal = true;
    auto metin = runtime().textResources().load(ad);
    dosyaAdı_ = ad;
    dosyaEksik_ = !metin;
    jsonString = metin ? *metin : std::string{};
    yüklemeyiBaşlat();
}

void Soal::sadeceJson() {
    nextSoal = true;
    yüklemeyiBaşlat();
}

void Soal::yüklemeyiBaşlat() {
    if (filePath.find("://") == std::string::npos) {
        ayrıştırVeÇek();  // no web address: the whole load happens inside this call
        return;
    }
    startRoutine(yükle());
}

engine::Routine Soal::yükle() {
    const std::string adres = filePath;
    engine::FetchResult sonuç = co_await fetch(adres);
    if (sonuç.ok) {
        jsonString = sonuç.text;
        dosyaAdı_ = adres;
        dosyaEksik_ = false;
    } else {
        // The shipped file (or the one loaded before) stays the source of the puzzle.
        log("Puzzle file " + adres + ": web transfer failed (" + sonuç.error + "); using puzzle file " + dosyaAdı_);
    }
    ayrıştırVeÇek();
}

void Soal::ayrıştırVeÇek() {
    // Every puzzle of a level reloads the same file: parse and check a text only once.
    if (!girişlerGeçerli_ || dosyaEksik_ || jsonString != ayrıştırılan_) {
        soalData = nlohmann::json::parse(jsonString, nullptr, /*allow_exceptions=*/false);
        const std::string hata = dosyaEksik_ ? std::string("missing") : puzzle_file::check(soalData, kGirişler);
        girişlerGeçerli_ = hata.empty();
        ayrıştırılan_ = girişlerGeçerli_ ? jsonString : std::string{};
        if (!girişlerGeçerli_) {
            log("Puzzle file " + dosyaAdı_ + ": " + hata + "; drawing the puzzle instead");
        }
    }
    rassal();
}

void Soal::rassal() {
    do {
        rnd = runtime().random().range(0, kGirişler);
    } while (rnd == eskiRnd);
    invoke(&Soal::YarısmaBasla, 0.1);
}

// [SECTION] starting a puzzle

void Soal::YarısmaBasla() {
    eskiRnd = rnd;
    if (!nextSoal) return;

    şıkYoket();
    soruDest();

    RegisterPlayer& oyuncu = *gameController;
    gameManager& tahta = *gameController3;
    oyuncu.kaçYaklaşık = 0;
    tahta.temizle();
    numberSoal = rnd;

    switch (oyuncu.gameType) {
        case GameType::kLevelPath:
        case GameType::kTimedSeries:
        case GameType::kPractice:
            if (girişlerGeçerli_) {
                dosyadanKoy();
            } else {
                // A broken file: a drawn puzzle keeps the round going; no solution is known for it.
                çek();
                tahta.numaralarGelsin();
                for (auto& satır : oyuncu.çözümTexts) satırYaz(satır, "");
            }
            break;
        case GameType::kFiveSeries:
            çek();
            tahta.numaralarGelsin();
            break;
        default:  // a duel: its numbers are on the board already
            tahta.numaralarGelsin();
            break;
    }

    if (!soruPanel.name().empty()) instantiate(soruPanel, nullptr, {});
}

void Soal::dosyadanKoy() {
    const nlohmann::json& giriş = soalData["data"][numberSoal];
    gameManager& tahta = *gameController3;
    tahta.r1 = giriş["r1"].get<int>();
    tahta.r2 = giriş["r2"].get<int>();
    tahta.r3 = giriş["r3"].get<int>();
    tahta.r4 = giriş["r4"].get<int>();
    tahta.r5 = giriş["r5"].get<int>();
    tahta.r6 = giriş["r6"].get<int>();
    tahta.rMain = giriş["rMain"].get<int>();
    tahta.numaralarGelsin();
    static constexpr std::array<const char*, RegisterPlayer::kÇözümSatırı> kSatırlar{"s1", "s2", "s3", "s4", "s5"};
    for (int i = 0; i < RegisterPlayer::kÇözümSatırı; ++i) {
        satırYaz(gameController->çözümTexts[i], puzzle_file::asText(giriş, kSatırlar[i]));
    }
}

void Soal::çek() {
    auto& rastgele = runtime().random();
    gameManager& tahta = *gameController3;
    tahta.r1 = rastgele.range(1, 10);
    tahta.r2 = rastgele.range(1, 10);
    tahta.r3 = rastgele.range(1, 10);
    tahta.r4 = rastgele.range(1, 10);
    tahta.r5 = rastgele.range(1, 10);
    tahta.r6 = rastgele.range(20, 99);
    tahta.rMain = rastgele.range(110, 1000);
}

void Soal::satırYaz(engine::ObjectRef& satır, const std::string& yazı) {
    if (!satır) return;  // a screen without a solution panel
    if (auto metin = satır->getComponent<engine::Text>()) metin->text = yazı;
}

void Soal::düelloBaşla() {
    gameController3->numaralarGelsin();
    gameController3->timerBegin();
}

// [SECTION] mode entry points

void Soal::beşSoruSoalBaşla() {
    RegisterPlayer& oyuncu = *gameController;
    gameManager& tahta = *gameController3;
    oyuncu.gameType = GameType::kFiveSeries;
    tahta.beşSoruPuan = 0;
    oyuncu.kaçıncıSoru = 1;
    tahta.Açıl1->setActive(false);
    tahta.Açıl2->setActive(true);
    tahta.açılT2->text = kTire;
    beşSoruSoal();
}

void Soal::beşSoruSoal() {
    RegisterPlayer& oyuncu = *gameController;
    gameManager& tahta = *gameController3;
    tahta.levelText->text = std::to_string(oyuncu.kaçıncıSoru) + ". Soru";
    oyuncu.kaçıncıSoru += 1;
    tahta.açılT2->text = kTire;
    oyuncu.kaçYaklaşık = 0;
    tahta.timeLimit = 30;
    SoalBegin();
    tahta.timerStop();
    tahta.timerBegin();
}

void Soal::üçyüzSnBaşla() {
    RegisterPlayer& oyuncu = *gameController;
    gameManager& tahta = *gameController3;
    oyuncu.gameType = GameType::kTimedSeries;
    tahta.üçyüzSnKullanildi = false;
    tahta.Açıl1->setActive(true);
    tahta.Açıl2->setActive(false);
    oyuncu.kaçıncıSoru = 1;
    tahta.üçyüzSnSayaç = 1;
    tahta.açılT1->text = "1. soru";
    tahta.timeLimit = 100;
    levelNo = 1;
    SoalBegin();
    tahta.timerStop();
    tahta.timerBegin();
}

void Soal::çevrimdışıBaşla() {
    gameController->gameType = GameType::kPractice;
    SoalBegin();
    gameController3->timerStop();
    gameController3->timerBegin();
}

// [SECTION] clean-up and banners

void Soal::soruDest() {
    if (auto giriş = findWithTag("GirişClone")) destroy(giriş);
}

void Soal::şıkYoket() {
    for (auto& şık : findGameObjectsWithTag("Jawaban")) destroyImmediate(şık);
}

void Soal::leveliAçText() { gameController3->levelAçılText(); }

void Soal::timerBegin() {
    const float süre = gameController->lvlTime;
    gameController3->timeLimit = süre;
    gameController3->zamansayaç = static_cast<int>(süre);
}
