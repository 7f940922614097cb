#include "game/leaderboards/kayanYazi.hpp"

#include <algorithm>
#include <array>

#include "engine/Runtime.hpp"
#include "game/Texts.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/leaderboards/BoardRows.hpp"
#include "game/leaderboards/OyunPanelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/ui/OthersText.hpp"

namespace {

// Other players' texts inside the ticker's own <size=26>/<size=27> tags: never bigger, never
// longer than a strip can carry.
constexpr others::Limits kName{.maxSize = 27, .maxChars = 16};
constexpr others::Limits kMessage{.maxSize = 26, .maxChars = 60};

constexpr int kTips = 8;  // "ticker.tip1" ... "ticker.tip8", in every language

}  // namespace

void kayanYazı::start() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController2 = findWithTag("Enİyi")->getComponent<OyunPanelManager>();
    if (gameController2->kayanYSayaç > 6) gameController2->kayanYSayaç = 1;
    kayanYazıBaşla();
}

std::string kayanYazı::text(std::string_view key, texts::Values values) const {
    return texts::text(runtime(), gameController->sceneNo, key, values);
}

void kayanYazı::kayanYazıBaşla() {
    std::int32_t& c = gameController2->kayanYSayaç;
    const RegisterPlayer& p = *gameController;
    if (c < 0) return;
    if (c == 1 && gameController2->dünKayİs.empty()) c = 2;  // nobody won yesterday: no empty name
    if (c == 0) {
        c = 1;
        kayanYazıMain->text = text("ticker.welcome", {{"name", p.userNameKayıt}});
        invoke(&kayanYazı::kayanYazıYoket, kWelcomeSeconds);
    } else if (c == 1) {
        c = 2;
        kayanYazıİsim =
            "<color=lime><size=27>" + others::othersText(gameController2->dünKayİs, kName) + "</size> </color>";
        kayanYazıBaşarı.clear();
        kayanYazıMain->text = kayanYazıİsim + text("ticker.yesterday");
        invoke(&kayanYazı::kayanYazıYoket, kYesterdaySeconds);
    } else if (c == 2) {
        c = 3;
        gsmanager::request(
            backend::LeaderboardDataRequest{{"en", 1}},
            [this](const backend::LeaderboardDataResponse& r) { bestPlayer(r); }, this);
    } else {
        gsmanager::request(
            backend::LeaderboardDataRequest{{"msgled", 1}},
            [this](const backend::LeaderboardDataResponse& r) { latestMessage(r); }, this);
    }
}

void kayanYazı::bestPlayer(const backend::LeaderboardDataResponse& reply) {
    if (reply.hasErrors) {
        log(boards::kError);
        return;
    }
    log(boards::kFound);
    if (reply.data.empty()) {  // nobody has played yet: a tip, and the ticker goes on
        sabitYazı();
        return;
    }
    for (const backend::LeaderboardEntry& e : reply.data) {
        kayanYazıİsim.clear();
        kayanYazıBaşarı = others::othersText(e.displayName, kName) + " (" + boards::valueText(e.values, "p") +
                          text("ticker.bestPoints");
        kayanYazıMain->text = text("ticker.best", {{"best", kayanYazıBaşarı}});
        invoke(&kayanYazı::kayanYazıYoket, kQuerySeconds);
    }
}

void kayanYazı::latestMessage(const backend::LeaderboardDataResponse& reply) {
    if (reply.hasErrors) {
        log(boards::kError);
        return;
    }
    log(boards::kFound);
    if (reply.data.empty()) {  // no message posted yet: a tip, and the ticker goes on
        sabitYazı();
        return;
    }
    RegisterPlayer& p = *gameController;
    for (const backend::LeaderboardEntry& e : reply.data) {
        kayanYazıİsim = "<color=lime><size=27>" + others::othersText(e.values.getString("ad").value_or(""), kName) +
                        "</size> </color>";
        kayanYazıBaşarı = "<color=lime><size=26>" +
                          others::othersText(e.values.getString("bas").value_or(""), kMessage) + "</size> </color>";
        kayanYazıMain->text = kayanYazıİsim + text("ticker.message") + kayanYazıBaşarı;
        if (kayanYazıİsim == p.sonAd && kayanYazıBaşarı == p.sonBaşarı) {
            sabitYazı();  // shown before: a tip instead
            continue;
        }
        p.sonAd = kayanYazıİsim;
        p.sonBaşarı = kayanYazıBaşarı;
        p.SaveSonBaşarı();
        invoke(&kayanYazı::kayanYazıYoket, kQuerySeconds);
    }
}

void kayanYazı::sabitYazı() {
    gameController2->kayanYSayaç += 1;
    kayanYazıİsim.clear();
    kayanYazıBaşarı.clear();
    const int n = std::clamp(runtime().random().range(1, kTips + 1), 1, kTips);
    kayanYazıMain->text = text("ticker.tip" + std::to_string(n), {{"email", contactEmail}});
    invoke(&kayanYazı::kayanYazıYoket, kQuerySeconds);
}

void kayanYazı::kayanYazıYoket() {
    gameController2->kayanYazı2();
    destroy(gameObject().ref());
}
