#include "game/profile/RegisterPlayer.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Runtime.hpp"
#include "game/backend/gsmanager.hpp"
#include "protocol/Titles.hpp"

// [SECTION] screen start
// [SECTION] titles and points
// [SECTION] lives and stars
// [SECTION] daily rewards
// [SECTION] music and volumes

namespace {

constexpr const char* kPosted = "Score Posted Successfully...";

}  // namespace

// [SECTION] screen start

void RegisterPlayer::start() {
    findRoundController();
    // Adverts first: the settings files loaded next may not exist yet.
    setUpAdverts();
    LoadOtm();
    LoadDuel();
    LoadReklam();
    müzikAyar();
    // A slider already at a loaded volume reports no change, and the mixer has no value until
    // one is set (full gain): the loaded volumes go onto the mixer here too.
    runtime().audioMixer().setFloat("vSes", ses);
    runtime().audioMixer().setFloat("vMus", mus);
}

void RegisterPlayer::onDestroy() { tearDownAdverts(); }

// [SECTION] titles and points

void RegisterPlayer::SeviyeKontrol() {
    const protocol::TitleBand& title = protocol::titleBand(BaşarıPuanı);
    seviyeText = std::string(title.name);
    if (title.number > 0) {  // below the first band the multipliers keep their values
        Seviye = title.number;
        SeviyeKatsayısı = title.number + 10;
        SeviyeKatsayısı2 = 10;
    }
    başarıPuanıGönder();
}

void RegisterPlayer::başarıPuanıGönder() {
    // A 32-bit sum that wraps like the platform's int, without signed-overflow UB.
    const std::uint32_t total = static_cast<std::uint32_t>(levelPuanı) + static_cast<std::uint32_t>(düelloPuanı) +
                                static_cast<std::uint32_t>(beşSoruPuan) + static_cast<std::uint32_t>(üçyüzSnPuan);
    bp = static_cast<std::int32_t>(total);
    if (!profileLoaded) {  // the sum of starting values would replace the stored points
        held_.overall = true;
        return;
    }
    gsmanager::event("bp").intAttr("p", bp).send(
        [this](const gsmanager::Reply& reply) { log(reply.error ? "Error Posting Score..." : kPosted); }, this);
}

int RegisterPlayer::starRank(int level) {
    if (level <= 10) return 1;
    if (level <= 20) return 2;
    if (level <= 30) return 3;
    if (level <= 40) return 4;
    return 5;
}

void RegisterPlayer::playerYıldızz() { playerYıldız = starRank(playerLevel); }

int RegisterPlayer::levelPointsFor(int L, int previous) {
    if (L <= 10) return 10 * L - 10;
    if (L <= 20) return 20 * L - 120;
    if (L <= 30) return 30 * L - 330;
    if (L <= 40) return 40 * L - 640;
    if (L <= 50) return 50 * L - 1050;
    return previous;
}

void RegisterPlayer::levelGönder() {
    if (currentLevel <= playerLevel) return;
    playerLevel = currentLevel;
    levelPuanı = levelPointsFor(currentLevel, levelPuanı);
    levelPuanıGönder();
    başarıPuanıGönder();
}

void RegisterPlayer::levelPuanıGönder() { sendLevel(currentLevel); }

// Until the stored level has come down, a level reached here is kept and submitted afterwards if
// it is above the stored one (profileComplete).
void RegisterPlayer::sendLevel(int level) {
    if (!profileLoaded) {
        held_.level = true;
        return;
    }
    gsmanager::event("levelLed")
        .intAttr("lvl", level)
        .intAttr("levelPuan", levelPuanı)
        .send(
            [this](const gsmanager::Reply& reply) {
                if (!reply.error) log(kPosted);
            },
            this);
}

// [SECTION] lives and stars

void RegisterPlayer::haklar() {
    const std::string text = std::to_string(hak);
    for (auto& label : hakPaneller) {
        if (label) label->text = text;
    }
}

void RegisterPlayer::hakYok() { hakYokPanel->setActive(true); }

void RegisterPlayer::hakEkle() {
    if (hak > 9) {
        hakFazlaPanel->setActive(true);
        return;
    }
    ReklamiGoster2();
}

void RegisterPlayer::hakGötür() {
    if (hak < 1) {
        hak = 0;
        return;
    }
    hak -= 1;
    haklar();
    ekk = -1;
    reklamsızOyna();
}

void RegisterPlayer::reklamsızOyna() {
    gsmanager::event("addPre")
        .intAttr("pre", ekk)
        .send(
            [this](const gsmanager::Reply& reply) {
                if (!reply.error) log(kPosted);
            },
            this);
}

void RegisterPlayer::star1ekle() { star1ekle({}); }

void RegisterPlayer::star1ekle(std::function<void(bool granted, const std::string& errorCode)> replied) {
    gsmanager::event("addS1").intAttr("s1", ekk).send(
        [this, amount = ekk, replied = std::move(replied)](const gsmanager::Reply& reply) {
            log(reply.error ? "Error..." : kPosted);
            // The balance as the server keeps it (never below 0), once it has taken the change.
            if (!reply.error) stars = std::max<std::int64_t>(0, stars + amount);
            if (reply.error && !reply.errorMessage.empty())
                logWarning("Stars refused (" + reply.errorCode + "): " + reply.errorMessage);
            if (replied) replied(!reply.error, reply.errorCode);
        },
        this);
}

void RegisterPlayer::binyıldızAl() {
    ekk = 1000;
    star1ekle();
}

void RegisterPlayer::onbinyıldızAl() {
    ekk = 10000;
    star1ekle();
}

// [SECTION] daily rewards

void RegisterPlayer::gunlukOduller() {
    gsmanager::event("setDT")
        .longAttr("gy", sonGünlükÖdülRek)
        .longAttr("go", sonGünlükÖdülGün)
        .longAttr("sy", sonGünlükÖdülSır)
        .longAttr("gb", sonGünBir)
        .send({}, this);
}

// [SECTION] music and volumes

void RegisterPlayer::music2start() {
    music1->stop();
    music2->play();
}

void RegisterPlayer::music2stop() { music2->stop(); }

void RegisterPlayer::müzikAyar() {
    // A slider reports only a change, so the round trip through audioManager ends here.
    sliderMus->setValue(mus);
    sliderSes->setValue(ses);
    sliderMus2->setValue(mus);
    sliderSes2->setValue(ses);
}
