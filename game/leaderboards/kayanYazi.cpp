#include "game/leaderboards/kayanYazi.hpp"

#include <algorithm>
#include <array>

#include "engine/Runtime.hpp"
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

constexpr const char* kTurkishTips[] = {
    "Oyunumuzun daha iyi yerlere gelmesi için Google Play'de puanlamayı unutmayın!",
    "Oyunumuzu arkadaşlarınızla ve çevrenizle paylaşarak bize katkı sağlayabilirsiniz.",
    nullptr,  // the contact address, below
    "En yeni gelişmelerden anında haberdar olmak için Youtube kanalımıza abone olun.",
    "Qarvo'in birbirinden keyifli ve de ücretsiz diğer oyunlarını da mutlaka deneyin!",
    "Yeni sezonda da oyunumuz yepyeni sorular ve süprizlerle gelişmeye devam edecek.",
    "Oyunda yüksek puan elde edebilmek için seviyenizi olabildiğince artırın.",
    "Oyunumuzda yüksek puanlara ulaşabilmek için jokerleri kullanmayı unutmayın.",
};
constexpr const char* kEnglishTips[] = {
    "Do not forget to rate our Velmora game in Google Play.",
    "Share our game with your friends in order to support us.",
    nullptr,  // the contact address, below
    "To get instant news about our game, subscribe to our Youtube channel.",
    "Try other funny and free Qarvo games from Play Store.",
};

}  // namespace

void kayanYazı::start() {
    gameController = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController2 = findWithTag("Enİyi")->getComponent<OyunPanelManager>();
    if (gameController2->kayanYSayaç > 6) gameController2->kayanYSayaç = 1;
    kayanYazıBaşla();
}

bool kayanYazı::turkish() const { return gameController->sceneNo == 0; }

void kayanYazı::kayanYazıBaşla() {
    std::int32_t& c = gameController2->kayanYSayaç;
    const RegisterPlayer& p = *gameController;
    if (c < 0) return;
    if (c == 1 && gameController2->dünKayİs.empty()) c = 2;  // nobody won yesterday: no empty name
    if (c == 0) {
        c = 1;
        kayanYazıMain->text =
            turkish() ? "Aramıza hoşgeldin <color=lime>" + p.userNameKayıt +
                            "</color>! Bugüne kadar hazırlanmış en kapsamlı ve en kaliteli <color=red>Tebrun</color> "
                            "oyunundasın, iyi eğlenceler..."
                      : "Welcome to the best Velmora game!";
        invoke(&kayanYazı::kayanYazıYoket, kWelcomeSeconds);
    } else if (c == 1) {
        c = 2;
        kayanYazıİsim =
            "<color=lime><size=27>" + others::othersText(gameController2->dünKayİs, kName) + "</size> </color>";
        kayanYazıBaşarı.clear();
        kayanYazıMain->text =
            kayanYazıİsim + (turkish() ? " Tebrun bilgi yarışmamızda dünün birincisi oldu. Tebrik ederiz... "
                                       : " has been yesterday's leader of Velmora game. Congratulations!");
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
        kayanYazıBaşarı = others::othersText(e.displayName, kName) + " (" + boards::valueText(e.values, "p") + " Puan)";
        kayanYazıMain->text =
            turkish() ? " Tebrun bilgi yarışmamızın bugüne kadarki en iyi oyuncusu: <color=lime><size=26>" +
                            kayanYazıBaşarı + "</size> </color>"
                      : "                  The best player of our Velmora quiz game is: <color=lime><size=26>" +
                            kayanYazıBaşarı + "</size> </color>";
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
        kayanYazıMain->text = kayanYazıİsim +
                              (turkish() ? " az önce Tebrun bilgi yarışmamızda yeni bir başarı elde etti: "
                                         : " has just been able to reach a new lvl in our Velmora game: ") +
                              kayanYazıBaşarı;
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
    auto& random = runtime().random();
    if (turkish()) {
        const int n = std::clamp(random.range(1, 9), 1, 8);
        kayanYazıMain->text = n == 3 ? contactEmail + " adresinden bize soru, görüş ve önerilerinizi iletebilirsiniz."
                                     : kTurkishTips[n - 1];
    } else {
        const int n = std::clamp(random.range(1, 6), 1, 5);
        kayanYazıMain->text =
            n == 3 ? "You can send us all your opinions and suggestions to " + contactEmail : kEnglishTips[n - 1];
    }
    invoke(&kayanYazı::kayanYazıYoket, kQuerySeconds);
}

void kayanYazı::kayanYazıYoket() {
    gameController2->kayanYazı2();
    destroy(gameObject().ref());
}
