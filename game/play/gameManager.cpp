#include "game/play/gameManager.hpp"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/online/gsmanager.hpp"
#include "game/play/GameType.hpp"
#include "game/play/Soal.hpp"
#include "game/play/buttonManager.hpp"
#include "game/play/levelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "solver/Arithmetic.hpp"

// [SECTION] widget helpers
// [SECTION] widget parts
// [SECTION] start and puzzle
// [SECTION] moves
// [SECTION] clearing, solution panel, banner
// [SECTION] countdown
// [SECTION] hit and time-up by game type
// [SECTION] five-puzzle series
// [SECTION] timed series

namespace {

constexpr float kDevamSüresi = 5.5f;       // panel between two puzzles
constexpr float kBaşlamaGecikmesi = 0.1f;  // timerBegin -> timerBegin2
constexpr float kDoğruSüresi = 0.5f;       // hit flash of the timed series
constexpr float kUzatma = 30.0f;           // the one extension of the timed series
constexpr int kDüelloSüresi = 60;

// [SECTION] widget helpers

void göster(const engine::ObjectRef& o, bool açık) {
    if (o) o->setActive(açık);
}

void yaz(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

void oynat(const engine::ObjectRef& o, const char* clip) {
    if (o) o->play(clip);
}

engine::ObjectRef satırNesnesi(const engine::ObjectRef& hücre0) {
    if (!hücre0) return {};
    return hücre0->parent();
}

// Label of the next puzzle of the level path (n) or of the five-puzzle series (k).
std::string sonrakiSoru(int dil, int n, const char* türkçeSon) {
    if (dil == 1) return "Question " + std::to_string(n);
    if (dil == 2) return "Pregunta " + std::to_string(n);
    return std::to_string(n) + türkçeSon;
}

// The player's rank on a board as shown: "12." or "0" without an entry.
std::string sıraMetni(const backend::LeaderboardEntriesResponse& yanıt, std::string_view tablo) {
    const backend::Data* kayıt = yanıt.entry(tablo);
    const auto sıra = kayıt ? kayıt->getLong("rank") : std::nullopt;
    if (!sıra) return "0";
    return std::to_string(*sıra) + ".";
}

// A best-score event's reply is only logged.
std::function<void(const gsmanager::Yanıt&)> skorYanıtı(const engine::Component* gönderen) {
    return [gönderen](const gsmanager::Yanıt& yanıt) {
        if (!yanıt.hata) gönderen->log("Score Posted Successfully...");
    };
}

}  // namespace

int gameManager::gösterilenSaniye(float saniye) {
    const double x = saniye;
    const double taban = std::floor(x);
    const double kesir = x - taban;
    double r;
    if (kesir < 0.5)
        r = taban;
    else if (kesir > 0.5)
        r = taban + 1.0;
    else
        r = (std::fmod(taban, 2.0) == 0.0) ? taban : taban + 1.0;  // ties to even
    return static_cast<int>(r);
}

// [SECTION] widget parts

gameManager::Parça& gameManager::parça(Parça& p, const engine::ObjectRef& alan) {
    engine::GameObject* n = alan.get();
    if (n != p.nesne || (n != nullptr && !p.o)) {
        p = Parça{};
        p.nesne = n;
        if (n != nullptr) {
            p.o = alan;
            p.yazı = n->getComponent<engine::Text>();
            p.düğme = n->getComponent<engine::Button>();
            p.bm = n->getComponent<buttonManager>();
            p.anim = n->getComponent<engine::Animator>();
        }
    }
    return p;
}

void gameManager::parçaGöster(Parça& p, const engine::ObjectRef& alan, bool açık) {
    if (engine::GameObject* n = parça(p, alan).nesne) n->setActive(açık);
}

void gameManager::parçaYaz(Parça& p, const engine::ObjectRef& alan, const std::string& s) {
    if (engine::Text* t = parça(p, alan).yazı.get()) t->text = s;
}

void gameManager::parçaOynat(Parça& p, const engine::ObjectRef& alan, const char* klip) {
    Parça& q = parça(p, alan);
    if (q.nesne == nullptr) return;
    if (engine::Animator* a = q.anim.get()) {
        a->play(klip);
        return;
    }
    q.nesne->play(klip);  // adds the object's animator
    q.anim = q.nesne->getComponent<engine::Animator>();
}

void gameManager::parçaBasılabilir(Parça& p, const engine::ObjectRef& alan, bool açık) {
    if (engine::Button* b = parça(p, alan).düğme.get()) b->interactable = açık;
}

// A number button (puzzle number, spare slot or result cell) shows a value and stands for it;
// a freshly shown value is unused, so the button is pressable again.
void gameManager::parçaSayı(Parça& p, const engine::ObjectRef& alan, int değer) {
    Parça& q = parça(p, alan);
    if (q.nesne == nullptr) return;
    if (engine::Text* t = q.yazı.get()) t->text = std::to_string(değer);
    if (buttonManager* bm = q.bm.get()) bm->değer = değer;
    if (engine::Button* b = q.düğme.get()) b->interactable = true;
}

// [SECTION] start and puzzle

void gameManager::start() {
    if (auto o = findWithTag("GameController")) gameController = o->getComponent<RegisterPlayer>();
    if (auto o = findWithTag("Core")) gameController2 = o->getComponent<Soal>();
    sayıDeğerIndex = 0;
    if (temizleButton) temizleButton->interactable = false;
    for (int i = 0; i < 4; ++i) parçaBasılabilir(işlemParça_[i], işlemButonları[i], false);
}

void gameManager::numaralarGelsin() {
    const int sayılar[6] = {r1, r2, r3, r4, r5, r6};
    for (int i = 0; i < 6; ++i) parçaSayı(numaraParça_[i], numaralar[i], sayılar[i]);
    yaz(mainNumber, std::to_string(rMain));
}

// [SECTION] moves

void gameManager::birinciRakam() {
    if (satırIndex < 0 || satırIndex >= kSatırSayısı) {
        // Five moves fill the board; the last number left has no row to start one on.
        seçim1 = false;
        return;
    }
    auto& satır = satırlar[satırIndex];
    auto& hücre = hücreParça_[satırIndex];
    parçaGöster(satırParça_[satırIndex], satırNesnesi(satır[0]), true);
    parçaGöster(hücre[0], satır[0], true);
    parçaYaz(hücre[0], satır[0], std::to_string(satırRakamDeğeri));
    upRakam1 = satırRakamDeğeri;
    göster(tahtaEngel, true);
    for (int i = 0; i < 4; ++i) parçaBasılabilir(işlemParça_[i], işlemButonları[i], true);
    if (temizleButton) temizleButton->interactable = true;
}

void gameManager::birinciİşlem() {
    if (satırIndex < 0 || satırIndex >= kSatırSayısı) return;
    auto& satır = satırlar[satırIndex];
    auto& hücre = hücreParça_[satırIndex];
    parçaGöster(hücre[1], satır[1], true);
    parçaGöster(hücre[2], satır[2], true);
    upİşlemIndex = satırRakamDeğeri;
    const auto op = solver::opFromCode(upİşlemIndex);
    parçaYaz(hücre[1], satır[1], op ? std::string(solver::sign(*op)) : std::string());
    parçaYaz(hücre[2], satır[2], std::string());
    göster(tahtaEngel, false);
    for (int i = 0; i < 4; ++i) parçaBasılabilir(işlemParça_[i], işlemButonları[i], false);
}

void gameManager::ikinciRakam() {
    if (satırIndex < 0 || satırIndex >= kSatırSayısı) return;
    auto& satır = satırlar[satırIndex];
    auto& hücre = hücreParça_[satırIndex];

    // A move the rule refuses (division by 0, or a result beyond 32 bits) is not made: the row
    // keeps its first number and sign, the second cell stays empty, the pressed number stays on
    // the board, and the move still waits for its second number.
    int sonuç = upÇıkanSonuç;
    if (const auto op = solver::opFromCode(upİşlemIndex)) {
        const auto r = solver::apply(*op, upRakam1, satırRakamDeğeri);
        if (!r) {
            log("Board: move " + std::to_string(upRakam1) + " " + std::string(solver::sign(*op)) + " " +
                std::to_string(satırRakamDeğeri) + " refused");
            return;
        }
        sonuç = *r;
    }

    parçaGöster(hücre[3], satır[3], true);
    parçaGöster(hücre[4], satır[4], true);
    parçaYaz(hücre[2], satır[2], std::to_string(satırRakamDeğeri));
    upRakam2 = satırRakamDeğeri;

    if (sonuç < 0) sonuç = 0;
    upÇıkanSonuç = sonuç;
    parçaSayı(hücre[4], satır[4], sonuç);

    if (sayıDeğerIndex >= 0 && sayıDeğerIndex < kSatırSayısı) {
        auto& yedek = yedekParça_[sayıDeğerIndex];
        const auto& alan = yedekNumaralar[sayıDeğerIndex];
        parçaSayı(yedek, alan, sonuç);
        parçaGöster(yedek, alan, true);
        parçaOynat(yedek, alan, sonuç == rMain ? "AçılButon 1" : "AçılButon");
    }

    seçim1 = false;
    ++satırIndex;
    ++sayıDeğerIndex;

    RegisterPlayer* oyuncu = gameController.get();
    const int tür = oyuncu ? oyuncu->gameType : 0;
    if (oyuncu && (tür == GameType::kDuel || tür == GameType::kFiveSeries)) {
        yaklaşıkSonuç = std::abs(rMain - sonuç);
        if (yaklaşıkSonuç >= 1 && yaklaşıkSonuç <= 9) {
            if (oyuncu->kaçYaklaşık == 0 || oyuncu->kaçYaklaşık > yaklaşıkSonuç) oyuncu->kaçYaklaşık = yaklaşıkSonuç;
            if (tür == GameType::kDuel) gsmanager::olay("chalP").intAttr("p", oyuncu->kaçYaklaşık).gönder({}, this);
            yaz(açılT2, std::to_string(oyuncu->kaçYaklaşık) + " y.");
            oynat(Açıl2, "LevelAçılKapan");
        }
    }

    if (sonuç == rMain) isabet();
}

// [SECTION] clearing, solution panel, banner

void gameManager::temizle() {
    for (int r = 0; r < kSatırSayısı; ++r) parçaGöster(hücreParça_[r][3], satırlar[r][3], false);
    for (int r = 0; r < kSatırSayısı; ++r) parçaGöster(satırParça_[r], satırNesnesi(satırlar[r][0]), false);
    for (int i = 0; i < 6; ++i) {
        parçaGöster(numaraParça_[i], numaralar[i], true);
        parçaBasılabilir(numaraParça_[i], numaralar[i], true);
        parçaOynat(numaraParça_[i], numaralar[i], "AçılButon");
    }
    for (int i = 0; i < 4; ++i) parçaBasılabilir(işlemParça_[i], işlemButonları[i], false);
    for (int i = 0; i < kSatırSayısı; ++i) {
        parçaGöster(yedekParça_[i], yedekNumaralar[i], false);
        parçaOynat(yedekParça_[i], yedekNumaralar[i], "KapanButon 1");
    }
    for (int r = 0; r < kSatırSayısı; ++r)
        for (int h : {0, 1, 2, 4}) parçaGöster(hücreParça_[r][h], satırlar[r][h], false);
    seçim1 = false;
    if (temizleButton) temizleButton->interactable = false;
    göster(tahtaEngel, false);
    sayıDeğerIndex = 0;
    satırIndex = 0;
}

void gameManager::çözümPanelAç() {
    if (RegisterPlayer* oyuncu = gameController.get()) {
        for (auto& satır : oyuncu->çözümTexts) {
            if (!satır) continue;
            auto t = satır->getComponent<engine::Text>();
            göster(satır, t && !t->text.empty());
        }
    }
    göster(çözümPanel, true);
}

void gameManager::levelAçılText() {
    RegisterPlayer* oyuncu = gameController.get();
    if (!oyuncu) return;
    göster(Açıl1, true);
    göster(Açıl2, false);
    yaz(açılT1, (oyuncu->sceneNo == 2 ? "Nivel " : "Level ") + std::to_string(oyuncu->currentLevel));
    oynat(Açıl1, "LevelAçılKapan");
}

// [SECTION] countdown

void gameManager::timerBegin() {
    zamanıdurdur = false;
    if (RegisterPlayer* oyuncu = gameController.get())
        if (oyuncu->gameType == GameType::kLevelPath || oyuncu->gameType == GameType::kDuel)
            timeLimit = oyuncu->lvlTime;
    invoke(&gameManager::timerBegin2, kBaşlamaGecikmesi);
}

void gameManager::timerBegin2() {
    if (geriSayımRutini_.valid()) stopRoutine(geriSayımRutini_);
    geriSayımRutini_ = startRoutine(geriSayım());
    göster(timer, true);
    zamansayaç = gösterilenSaniye(timeLimit);
}

void gameManager::timerStop() {
    stopAllRoutines();
    geriSayımRutini_ = {};
}

void gameManager::tebrikDevam() {
    göster(tebrikDevamPanel, false);
    zamanıdurdur = false;
    if (geriSayımRutini_.valid()) stopRoutine(geriSayımRutini_);
    geriSayımRutini_ = startRoutine(geriSayım());
}

engine::Routine gameManager::geriSayım() {
    for (;;) {
        if (zamanıdurdur) co_return;
        if (timeLimit > 0.0f) {
            timeLimit -= static_cast<float>(deltaTime());
            zamansayaç = gösterilenSaniye(timeLimit);
            co_await engine::nextFrame();
            continue;
        }
        if (zamansayaç <= 0) süreBitti();
        co_return;
    }
}

// [SECTION] hit and time-up by game type

void gameManager::isabet() {
    RegisterPlayer* oyuncu = gameController.get();
    if (!oyuncu) return;
    switch (oyuncu->gameType) {
        case GameType::kLevelPath:
            if (oyuncu->soruSayıInd == 1) {
                göster(tebrikPanel, true);
                timeLimit = 0.0f;
                zamanıdurdur = true;
                oyuncu->hak += 1;
                oyuncu->haklar();
                oyuncu->ekk = 1;
                oyuncu->reklamsızOyna();
                oyuncu->currentLevel += 1;
                oyuncu->levelGönder();
            } else {
                temizle();
                zamanıdurdur = true;
                oyuncu->soruSayıInd -= 1;
                if (leveller)
                    if (auto lm = leveller->getComponent<levelManager>()) lm->leveliAçDevam();
                yaz(tebrikDevamText,
                    sonrakiSoru(oyuncu->sceneNo, oyuncu->soruSayıIndM - oyuncu->soruSayıInd + 1, ". soru"));
                göster(tebrikDevamPanel, true);
                invoke(&gameManager::tebrikDevam, kDevamSüresi);
            }
            break;
        case GameType::kDuel: {
            zamanıdurdur = true;
            oyuncu->kaçSaniye = kDüelloSüresi - zamansayaç;
            const std::string id = gameController2 ? gameController2->challengeid : std::string();
            gsmanager::olay("chalEv")
                .stringAttr("challengeid", id)
                .intAttr("kacS", oyuncu->kaçSaniye)
                .intAttr("kacY", 0)
                .gönder({}, this);
            break;
        }
        case GameType::kFiveSeries:
            zamanıdurdur = true;
            beşSoruİsabet();
            break;
        case GameType::kTimedSeries:
            üçyüzSnİsabet();
            break;
        case GameType::kPractice:
            zamanıdurdur = true;
            göster(çdKaybet, false);
            göster(çdKazan, true);
            göster(çdSonPanel, true);
            break;
        default:
            break;
    }
}

void gameManager::süreBitti() {
    RegisterPlayer* oyuncu = gameController.get();
    if (!oyuncu) return;
    switch (oyuncu->gameType) {
        case GameType::kLevelPath:
            oyuncu->soruSayıInd = oyuncu->soruSayıIndM;
            göster(süreDolduPanel, true);
            break;
        case GameType::kDuel:
            duelloSüreBitti();
            break;
        case GameType::kFiveSeries:
            beşSoruSüreBitti();
            break;
        case GameType::kTimedSeries:
            üçyüzSnSüreBitti();
            break;
        case GameType::kPractice:
            göster(çdKaybet, true);
            göster(çdKazan, false);
            göster(çdSonPanel, true);
            break;
        default:
            break;
    }
}

void gameManager::duelloSüreBitti() {
    gsmanager::kayıtlar(
        {"chalP"}, opponentid,
        [this](const backend::LeaderboardEntriesResponse& yanıt) {
            RegisterPlayer* oyuncu = gameController.get();
            const backend::Data* rakip = yanıt.entry("chalP");
            if (!oyuncu || !rakip || !rakip->has("rank")) return;  // the opponent has no entry
            const std::int64_t P = rakip->getLong("p").value_or(0);
            const std::int64_t Y = oyuncu->kaçYaklaşık;
            const std::string id = gameController2 ? gameController2->challengeid : std::string();
            if (P == Y) {
                ChSüreDoldu = false;
                gsmanager::olay("chalDraw").stringAttr("challengeID", id).gönder({}, this);
            } else if ((P == 0 && Y != 0) || (Y != 0 && Y < P)) {
                gsmanager::olay("chalEv")
                    .stringAttr("challengeid", id)
                    .intAttr("kacY", oyuncu->kaçYaklaşık)
                    .intAttr("kacS", 0)
                    .gönder({}, this);
            }
        },
        this);
}

// [SECTION] five-puzzle series

void gameManager::beşSoruİsabet() {
    RegisterPlayer* oyuncu = gameController.get();
    const int puan = static_cast<int>(std::trunc(timeLimit)) * 10 + 100;
    beşSoruPuan += puan;
    if (oyuncu->kaçıncıSoru == 6) {
        beşSoruSonn();
        return;
    }
    yaz(beşSoruTexts[0], std::to_string(puan));
    yaz(beşSoruTexts[1], std::to_string(beşSoruPuan));
    yaz(beşSoruTexts[2], sonrakiSoru(oyuncu->sceneNo, oyuncu->kaçıncıSoru, ". Soru"));
    for (auto& g : beşSoruGos) göster(g, false);
    göster(beşSoruGos[0], true);
    göster(beşSoruDevam, true);
    if (besDone) besDone->play();
    temizle();
    invoke(&gameManager::beşSoruDevamm, kDevamSüresi);
}

void gameManager::beşSoruSüreBitti() {
    RegisterPlayer* oyuncu = gameController.get();
    for (auto& g : beşSoruGos) göster(g, false);
    if (oyuncu->kaçYaklaşık != 0) {
        const int puan = 100 - 10 * oyuncu->kaçYaklaşık;
        beşSoruPuan += puan;
        yaz(beşSoruTexts[3], std::to_string(oyuncu->kaçYaklaşık));
        göster(beşSoruGos[2], true);
        yaz(beşSoruTexts[0], std::to_string(puan));
    } else {
        göster(beşSoruGos[1], true);
        yaz(beşSoruTexts[0], "0");
    }
    yaz(beşSoruTexts[1], std::to_string(beşSoruPuan));
    if (oyuncu->kaçıncıSoru == 6) {
        beşSoruSonn();
    } else {
        yaz(beşSoruTexts[2], sonrakiSoru(oyuncu->sceneNo, oyuncu->kaçıncıSoru, ". Soru"));
        göster(beşSoruDevam, true);
        temizle();
        invoke(&gameManager::beşSoruDevamm, kDevamSüresi);
    }
    if (besFail) besFail->play();
}

void gameManager::beşSoruSonn() {
    RegisterPlayer* oyuncu = gameController.get();
    if (oyuncu && oyuncu->beşSoruPuan < beşSoruPuan) {
        oyuncu->beşSoruPuan = beşSoruPuan;
        oyuncu->başarıPuanıGönder();
        gsmanager::olay("5soru").intAttr("p", oyuncu->beşSoruPuan).gönder(skorYanıtı(this), this);
    }
    yaz(beşSoruTexts[4], std::to_string(beşSoruPuan));
    gsmanager::kayıtlar(
        {"5soru"}, std::nullopt,
        [this](const backend::LeaderboardEntriesResponse& yanıt) { yaz(beşSoruTexts[5], sıraMetni(yanıt, "5soru")); },
        this);
    göster(beşSoruSon, true);
}

void gameManager::beşSoruDevamm() {
    göster(beşSoruDevam, false);
    if (gameController2) gameController2->beşSoruSoal();
}

// [SECTION] timed series

void gameManager::üçyüzSnİsabet() {
    RegisterPlayer* oyuncu = gameController.get();
    göster(üçyüzSnDogru, true);
    invoke(&gameManager::üçyüzSnKapat, kDoğruSüresi);
    temizle();
    oyuncu->kaçıncıSoru += 1;
    int n = üçyüzSnSayaç + 2;
    if (n >= 10) n = üçyüzSnSayaç - 7;
    üçyüzSnSayaç = n;
    oynat(Açıl1, "LevelAçılKapan");
    yaz(açılT1, std::to_string(oyuncu->kaçıncıSoru) + ". soru");
    if (gameController2) {
        gameController2->levelNo = üçyüzSnSayaç;
        gameController2->SoalBegin();
    }
}

void gameManager::üçyüzSnSüreBitti() {
    if (üçyüzSnKullanildi) {
        üçyüzSnSo();
        return;
    }
    if (RegisterPlayer* oyuncu = gameController.get()) oyuncu->haklar();
    göster(üçyüzSnDevam, true);
}

void gameManager::üçyüzSnDev() {
    RegisterPlayer* oyuncu = gameController.get();
    if (!oyuncu || üçyüzSnKullanildi) return;  // one extension per series
    oyuncu->haklar();
    if (oyuncu->hak <= 0) {
        göster(oyuncu->hakYokPanel, true);
        return;
    }
    oyuncu->hakGötür();
    göster(üçyüzSnDevam, false);
    stopAllRoutines();
    geriSayımRutini_ = {};
    üçyüzSnKullanildi = true;
    temizle();
    timeLimit = kUzatma;
    zamansayaç = static_cast<int>(kUzatma);
    timerBegin();
}

void gameManager::üçyüzSnSo() {
    RegisterPlayer* oyuncu = gameController.get();
    if (!oyuncu) return;
    const int çözülen = oyuncu->kaçıncıSoru - 1;
    yaz(üçyüzSnTexts[0], std::to_string(çözülen));
    üçyüzSnPuan = çözülen * 50;
    if (oyuncu->üçyüzSnPuan < üçyüzSnPuan) {
        oyuncu->üçyüzSnPuan = üçyüzSnPuan;
        oyuncu->başarıPuanıGönder();
        gsmanager::olay("300sn").intAttr("p", çözülen).gönder(skorYanıtı(this), this);
    }
    gsmanager::kayıtlar(
        {"300sn"}, std::nullopt,
        [this](const backend::LeaderboardEntriesResponse& yanıt) { yaz(üçyüzSnTexts[1], sıraMetni(yanıt, "300sn")); },
        this);
    göster(üçyüzSnSon, true);
}

void gameManager::üçyüzSnKapat() { göster(üçyüzSnDogru, false); }
