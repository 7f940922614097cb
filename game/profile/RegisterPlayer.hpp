#pragma once
// The player component on the object tagged "GameController": everything the game knows about the
// signed-in player and the running session. Other components find it by tag when their screen
// starts and read and write these fields directly; there is no accessor layer.
//
// [SECTION] account and connection
// [SECTION] points
// [SECTION] title and level
// [SECTION] lives and stars
// [SECTION] round and series state
// [SECTION] server day and daily rewards
// [SECTION] adverts and prompts
// [SECTION] achievements, duel settings, audio
// [SECTION] operations
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Screens.hpp"
#include "engine/Widgets.hpp"
#include "game/profile/ProfileStart.hpp"
#include "platform/ads/Advertising.hpp"

class Soal;
class kayıtPanelManager;

class RegisterPlayer : public engine::Component {
public:
    static constexpr int kSolutionLines = 5;  // solution lines, one per move

    // [SECTION] account and connection
    engine::Ref<engine::InputField> userNameInput;     // sign-up form
    engine::Ref<engine::InputField> displayNameInput;  // becomes the display name (the country choice)
    engine::Ref<engine::InputField> passwordInput;
    engine::Ref<engine::InputField> userNameInput2;  // sign-in form
    engine::Ref<engine::InputField> passwordInput2;
    engine::Ref<engine::Text> uyarıText;  // text of the warning panel
    engine::ObjectRef uyarı;              // warning panel
    std::string userNameKayıt;            // user name of the signed-in player
    std::string userNameSifre;            // kept for automatic sign-in
    bool otmGir{profile_start::kAutoSignIn};
    bool yeniOyuncu{false};  // the account was created in this session
    engine::ObjectRef kayıtPanel;
    engine::ObjectRef mainPanel;
    engine::ObjectRef oyunPanel;
    engine::ObjectRef baglanPanel;
    engine::ObjectRef anaPanel;
    engine::ObjectRef titlePanel;
    engine::ObjectRef checkmark;
    engine::ObjectRef pauseControl;
    engine::ObjectRef yarışPanel;          // no behaviour
    std::vector<engine::ObjectRef> giriş;  // no behaviour

    int sceneNo{0};  // language of the screen: 1 English, 2 Spanish, otherwise Turkish

    // [SECTION] points
    int puan{0};
    std::int64_t puanT{0};
    int BaşarıPuanı{0};
    int levelPuanı{0};
    int düelloPuanı{0};
    int beşSoruPuan{0};
    int üçyüzSnPuan{0};
    int bp{0};

    // [SECTION] title and level
    int Seviye{profile_start::kTitleLevel};
    int SeviyeKatsayısı{profile_start::kMultiplier};
    int SeviyeKatsayısı2{profile_start::kMultiplierBase};
    std::string seviyeText{profile_start::kTitleName};
    int title{0};  // title chosen for display, from 1; 0 none
    int playerLevel{profile_start::kPlayerLevel};
    int playerYıldız{profile_start::kStarRank};
    int currentLevel{profile_start::kPlayerLevel};

    // [SECTION] lives and stars
    int hak{profile_start::kLives};
    int ekk{0};  // amount of the next star or lives event, set right before it is sent
    std::vector<engine::Ref<engine::Text>> hakPaneller;
    engine::ObjectRef hakYokPanel;
    engine::ObjectRef hakFazlaPanel;

    // [SECTION] round and series state
    engine::Ref<Soal> gameController;  // "Core"
    int gameType{0};      // a GameType code: 1 level path, 2 duel, 3 five-puzzle series, 4 timed series, 5 practice
    int soruSayıInd{0};   // puzzles left in the level, the current one included
    int soruSayıIndM{0};  // puzzles in the level
    float lvlTime{0.0f};
    int kaçıncıSoru{0};
    int kaçYaklaşık{0};
    int kaçSaniye{0};
    int ikinciŞans{0};
    std::array<engine::ObjectRef, kSolutionLines> çözümTexts;  // objects carrying a Text
    bool bonusAçık{false};
    bool yenigiriş{false};

    // [SECTION] server day and daily rewards
    std::int64_t tarih{0};  // 0 until the server day has arrived
    std::int64_t sonGünlükÖdülRek{0};
    std::int64_t sonGünlükÖdülGün{0};
    std::int64_t sonGünlükÖdülSır{0};
    std::int64_t sonGünBir{0};

    // [SECTION] adverts and prompts
    int reklamSayaç{0};
    int PuanlaReklamSayaç{0};
    bool bidahaGösterme{false};
    bool bidahaGösterme2{false};
    int girişRekLoad{0};
    bool denem{false};
    std::shared_ptr<ads::Interstitial> reklamObjesi;
    std::shared_ptr<ads::Interstitial> reklamObjesi2;
    int girişRekSayaç{0};           // no behaviour
    int kayanRekSayaç{0};           // no behaviour
    int pre{0};                     // no behaviour
    int artiBeş{0};                 // no behaviour
    bool bitenYıldızBaşarı{false};  // no behaviour
    bool puanBaşarıAlındı{false};   // no behaviour
    int soru1{0};                   // no behaviour
    int soru2{0};                   // no behaviour
    int soru3{0};                   // no behaviour

    // [SECTION] achievements, duel settings, audio
    std::string sonAd;
    std::string sonBaşarı;
    int mesajSayaç{0};

    bool duelAvailable{profile_start::kDuelAvailable};
    bool duelOnOff{profile_start::kDuelOnOff};

    float ses{profile_start::kEffectsVolume};  // mixer "vSes"
    float mus{profile_start::kMusicVolume};    // mixer "vMus"
    engine::Ref<engine::Slider> sliderSes;
    engine::Ref<engine::Slider> sliderMus;
    engine::Ref<engine::Slider> sliderSes2;
    engine::Ref<engine::Slider> sliderMus2;
    engine::Ref<engine::AudioSource> music1;
    engine::Ref<engine::AudioSource> music2;

    // [SECTION] session (our own: what the session start needs beyond the described fields)
    // The sign-up screen's navigation: an account request that cannot reach the server opens its
    // offline panel.
    engine::Ref<kayıtPanelManager> signInPanels;
    // The fields the server keeps (lives, level, points) hold the account's values: a new
    // account's starting values, or every profile download has arrived. Until then nothing that
    // would overwrite a stored value ("bp", "levelLed", "dp") is sent; it waits for the download.
    bool profileLoaded{false};
    // The star balance (second currency) as the account details gave it, kept in step with the
    // star events this game sends; the board's hints are paid from it.
    std::int64_t stars{0};

    // [SECTION] operations
    void awake() override;  // asks the server day
    void start() override;
    void onDestroy() override;

    // Sign-up and sign-in (RegisterPlayerAccount.cpp).
    void GirişButton();            // the play button: automatic sign-in, or the forms
    void RegisterPlayerButton();   // sign-up form
    void AuthorizePlayerButton();  // sign-in form
    void baglaniyor();             // connecting panel
    void otmGiriş();               // flips automatic sign-in and its tick

    // Session start, server day, duel points (RegisterPlayerSession.cpp).
    void tarihGün();           // event "dene": the server day into tarih
    void Yenioyun();           // session start: the profile downloads, then the game panel
    void Yenioyun2();          // the game panel, reported online
    void yeniOyunTitle();      // title check before a game
    void düelloPuanıGönder();  // event "dp"
    // A screen loaded while the connection is signed in (another language) goes on with the
    // session: the profile comes down again and the game panel opens, without a sign-in.
    void continueSession();
    // A screen without the game panel (the answer round's), opened while signed in: the profile
    // comes down, so that what the screen shows and submits is the account's.
    void refreshProfile();

    // Titles and points.
    void SeviyeKontrol();      // title from BaşarıPuanı, then başarıPuanıGönder
    void başarıPuanıGönder();  // bp = level + duel + both series points; event "bp"
    void playerYıldızz();      // star rank from playerLevel
    void levelGönder();        // records a newly reached level and its level points
    void levelPuanıGönder();   // event "levelLed"

    // Lives and stars.
    void haklar();         // lives into every lives label
    void hakYok();         // no-lives panel
    void hakEkle();        // full-lives panel, or a rewarded video
    void hakGötür();       // spends one life
    void reklamsızOyna();  // lives event "addPre" with ekk
    void star1ekle();      // star event "addS1" with ekk
    // The same, telling `replied` whether the server granted the stars (and its error code if
    // not): the daily reward panel closes again when the server refuses the day's second grant.
    void star1ekle(std::function<void(bool granted, const std::string& errorCode)> replied);
    void binyıldızAl();
    void onbinyıldızAl();

    // Adverts (game/ads/RegisterPlayerAdverts.cpp).
    void YeniReklamAl();        // a fresh interstitial, replaced after every close
    void YeniReklamAl2();       // loads the next rewarded video
    void ReklamiGoster2();      // shows the rewarded video, if one is loaded
    void OyuncuyuOdullendir();  // the lives reward of a watched video
    void Reklam();              // folds the advert counter: above 5, 6 less
    void ReklamiGostert();      // shows the interstitial as soon as it is loaded
    void reklamYıldızEkle();    // star event "addRY" with 100
    void günVidAlındı();        // today's daily video reward is taken
    void click2şans();          // calls click2şans2 0.2 s later
    void click2şans2();         // does nothing

    // Daily rewards.
    void gunlukOduller();  // event "setDT": the four day stamps

    // Music and volumes.
    void music2start();
    void music2stop();
    void müzikAyar();  // volumes onto the four sliders

    // Achievement messages (game/leaderboards/RegisterPlayerBoards.cpp).
    void başarıMesajKayıt();   // posts Soal.başarıText as the next ticker message
    void başarıMesajKayıt2();  // event "msg"

    // Save files: credentials, settings, adverts, last achievement (RegisterPlayerSaves.cpp).
    void SaveKullanıcıAdı();
    void LoadKullanıcıAdı();
    void SaveOtm();
    void LoadOtm();
    // The duel-invitation switch (duelOnOff), in a file of its own.
    void SaveDuel();
    void LoadDuel();
    void SaveReklam();
    void LoadReklam();
    void SaveSonBaşarı();
    void LoadSonBaşarı();

    // The rules themselves, for the components that show their results.
    static int starRank(int level);                      // star rank of a level reached
    static int levelPointsFor(int level, int previous);  // level points of a level reached

private:
    // Finds the round controller by its tag "Core" into gameController. Defined with the round
    // controller (game/play/), so that the profile does not include the rounds.
    void findRoundController();
    // The adverts' set-up at screen start and its undoing when the component goes; defined with
    // the adverts (game/ads/), so that the profile does not include them.
    void setUpAdverts();
    void tearDownAdverts();
    engine::Routine interstitialWhenLoaded();  // ReklamiGostert's routine
    // The account requests' replies and the session start's downloads.
    void signedIn(const std::string& userName, const std::string& password, bool newAccount, bool saveCredentials);
    void signInFailed(const std::string& errorCode, bool automatic);
    int startDownloads();                  // a new session start's profile requests; its number
    void download(int part, int session);  // one of the six profile requests
    void downloaded(int part, int session, bool error, const std::string& errorCode);
    void profileComplete();
    void sendLevel(int level);

    static constexpr int kProfileParts = 6;  // account details and five own entries
    int session_{0};                         // session starts so far; replies of an older one are dropped
    unsigned profileArrived_{0};             // one bit per profile part of the current session start
    bool gamePanelDue_{false};               // the session start has not opened the game panel yet
    struct Held {                            // submissions waiting for the profile
        bool overall{false};
        bool level{false};
    } held_;
    int dayAttempt_{0};   // the newest "dene"; only its error schedules the next try
    int duelAttempt_{0};  // the newest "dp"
    // Resends so far of the server day, the duel points and each download (retry::BackOff spaces them).
    int dayResends_{0};
    int duelResends_{0};
    std::array<int, kProfileParts> profileResends_{};

    ads::ListenerId videoClosed_{0};
    ads::ListenerId videoRewarded_{0};
    bool videoSubscribed_{false};
};
