#include "game/leaderboards/OyunPanelManager.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "game/Widgets.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/leaderboards/BoardRows.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

namespace {

constexpr const char* kDayPrefix = "day.day.";

using widgets::show;

}  // namespace

// [SECTION] screen start and every frame

void OyunPanelManager::awake() { dt = runtime().clock().nowUtc(); }

void OyunPanelManager::start() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController2 = findWithTag("Core")->getComponent<Soal>();
    gameController->music2start();
    for (const engine::ObjectRef& star : yıldızlar) show(star, false);
    başlangıç();
}

void OyunPanelManager::update() { pointsLine(); }

void OyunPanelManager::başlangıç() {
    RegisterPlayer& p = *gameController;
    hoşgeldinText->text = p.userNameKayıt;
    dd = dates::yyyyMMdd(dt);
    p.puan = 0;
    pointsLine();
    const std::size_t stars = static_cast<std::size_t>(std::max(0, p.playerYıldız));
    for (std::size_t i = 0; i < yıldızlar.size() && i < stars; ++i) show(yıldızlar[i], true);
}

void OyunPanelManager::pointsLine() {
    const RegisterPlayer& p = *gameController;
    bP->text = std::string(p.sceneNo == 0 ? "<color=lightblue>BP: </color>" : "<color=lightblue>TP: </color>") +
               std::to_string(p.bp);
}

// [SECTION] the daily checks

void OyunPanelManager::günBirCheck() {
    dt1 = dates::dayBefore(dt);
    dd1 = dates::yyyyMMdd(dt1);
    gsmanager::request(
        backend::LeaderboardDataRequest{{kDayPrefix + dd1, 1}},
        [this](const backend::LeaderboardDataResponse& r) { yesterdayArrived(r); }, this);
}

void OyunPanelManager::yesterdayArrived(const backend::LeaderboardDataResponse& reply) {
    if (reply.hasErrors) {
        kayanYSayaç = 2;
        kayanYazı2();
        log(boards::kError);
        return;
    }
    log(boards::kFound);
    RegisterPlayer& p = *gameController;
    if (reply.data.empty() && !p.yeniOyuncu) {
        // Nobody scored yesterday: the ticker starts with the all-time best player instead of
        // not at all.
        kayanYSayaç = 2;
        kayanYazı2();
        return;
    }
    for (const backend::LeaderboardEntry& e : reply.data) {
        dünKayİs = e.displayName;
        dünKayBaş = boards::valueText(e.values, "p");
        if (dünKayİs == p.userNameKayıt && p.sonGünBir != p.tarih) {
            p.başarıPuanıGönder();
            p.sonGünBir = p.tarih;
            p.gunlukOduller();
            show(dünTebrik, true);
        }
        if (!p.yeniOyuncu) kayanYazı2();
    }
}

void OyunPanelManager::günlükÖdülCheck() {
    RegisterPlayer& p = *gameController;
    if (p.sonGünlükÖdülGün == p.tarih) return;
    p.sonGünlükÖdülGün = p.tarih;
    p.gunlukOduller();
    show(ödülPanel, true);
    p.ekk = kDailyStars;
    // The server grants the login reward once per account and UTC day, whatever the stamps here
    // say (they start from 0 on every screen): a refused or failed grant takes the panel away.
    p.star1ekle([this](bool granted, const std::string& code) {
        if (granted) return;
        logWarning("Daily reward not granted (" + code + "); its panel closed");
        show(ödülPanel, false);
    });
}

void OyunPanelManager::günlükYıldızEkle() {
    gsmanager::event("addGY")
        .intAttr("gy", kDailyGift)
        .send(
            [this](const gsmanager::Reply& reply) {
                if (!reply.error) log("Score Posted Successfully...");
            },
            this);
}

// [SECTION] the ticker

void OyunPanelManager::girişIcon() {
    if (!gameController->yeniOyuncu) return;
    kayanYSayaç = 0;
    kayanYazı2();
}

void OyunPanelManager::kayanyazı() { invoke(&OyunPanelManager::kayanYazı2, kTickerDelaySeconds); }

void OyunPanelManager::kayanYazı2() {
    if (!kayanY.name().empty() && t1) instantiate(kayanY, t1, {});
}
