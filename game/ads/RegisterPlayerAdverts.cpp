// The player component's adverts: the interstitial it keeps loaded, the one rewarded video of the
// process and its lives reward, the advert counter, the stars for an advert and the daily video.
// They live with the adverts, so that the profile (which every subsystem reads) does not include them.
#include "engine/Runtime.hpp"
#include "game/ads/AdvertSettings.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/profile/RegisterPlayer.hpp"

// [SECTION] set-up
// [SECTION] interstitial
// [SECTION] rewarded video
// [SECTION] counter, stars, daily video

namespace {

constexpr const char* kPosted = "Score Posted Successfully...";
constexpr double kClick2şansDelay = 0.2;

}  // namespace

// [SECTION] set-up

void RegisterPlayer::setUpAdverts() {
    ads::client().initialize(advert_settings::kApplicationId);
    YeniReklamAl();
    YeniReklamAl2();
    auto& video = ads::client().rewardedVideo();
    videoClosed_ = video.addClosedListener([this] { YeniReklamAl2(); });
    videoRewarded_ = video.addRewardedListener([this](const ads::Reward&) { OyuncuyuOdullendir(); });
    videoSubscribed_ = true;
}

void RegisterPlayer::tearDownAdverts() {
    // The rewarded video outlives the screen: without this every later screen would add a pair,
    // and one watched video would pay each of them.
    if (videoSubscribed_) {
        auto& video = ads::client().rewardedVideo();
        video.removeListener(videoClosed_);
        video.removeListener(videoRewarded_);
        videoSubscribed_ = false;
    }
    if (reklamObjesi) reklamObjesi->destroy();
    reklamObjesi.reset();
}

// [SECTION] interstitial

void RegisterPlayer::YeniReklamAl() {
    if (reklamObjesi) reklamObjesi->destroy();
    reklamObjesi = ads::client().createInterstitial(advert_settings::kInterstitialUnit);
    reklamObjesi->addClosedListener([this] { YeniReklamAl(); });
    reklamObjesi->load();
}

void RegisterPlayer::ReklamiGostert() { startRoutine(interstitialWhenLoaded()); }

// Once per frame until the interstitial held now is loaded; then shown. No time limit.
engine::Routine RegisterPlayer::interstitialWhenLoaded() {
    while (!(reklamObjesi && reklamObjesi->isLoaded())) co_await nextFrame();
    reklamObjesi->show();
}

// [SECTION] rewarded video

void RegisterPlayer::YeniReklamAl2() { ads::client().rewardedVideo().load(advert_settings::kRewardedUnit); }

// No readiness test: without a loaded video nothing is shown and no reward follows.
void RegisterPlayer::ReklamiGoster2() { ads::client().rewardedVideo().show(); }

void RegisterPlayer::OyuncuyuOdullendir() {
    // Top up by 5 or to 10, then 5 more; each change is its own lives event so the backend's
    // balance follows hak.
    if (hak <= 5) {
        ekk = 5;
        hak += 5;
        reklamsızOyna();
    } else if (hak <= 9) {
        ekk = 10 - hak;
        hak = 10;
        reklamsızOyna();
    }
    hak += 5;
    haklar();
    ekk = 5;
    reklamsızOyna();
    reklamSayaç = 0;
}

// [SECTION] counter, stars, daily video

void RegisterPlayer::Reklam() {
    if (reklamSayaç > 5) reklamSayaç -= 6;
}

void RegisterPlayer::reklamYıldızEkle() {
    gsmanager::event("addRY").intAttr("ry", 100).send(
        [this](const gsmanager::Reply& reply) {
            if (!reply.error) log(kPosted);
        },
        this);
}

void RegisterPlayer::günVidAlındı() {
    sonGünlükÖdülRek = tarih;
    gunlukOduller();
}

void RegisterPlayer::click2şans() { invoke(&RegisterPlayer::click2şans2, kClick2şansDelay); }

void RegisterPlayer::click2şans2() {}
