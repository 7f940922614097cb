#pragma once
// The main menu panel's component, on the object tagged "Enİyi": it greets the signed-in player,
// shows the overall points and level stars, runs the two once-a-day checks against the server's
// day number (the daily login reward; the reward for winning yesterday's daily board) and places
// the news ticker (kayanYazı) on the panel.
//
// The stamps of the checks live in the player component and are sent to the server with
// "setDT" (RegisterPlayer::gunlukOduller); the server itself grants the login reward at most
// once per account and UTC day, and a refused grant closes the reward panel again.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Screens.hpp"
#include "engine/Widgets.hpp"
#include "game/leaderboards/Dates.hpp"
#include "platform/backend/Messages.hpp"

class RegisterPlayer;
class Soal;

class OyunPanelManager : public engine::Component {
public:
    static constexpr int kDailyStars = 100;           // the daily login reward
    static constexpr int kDailyGift = 100;            // the daily star gift ("addGY")
    static constexpr double kTickerDelaySeconds = 7;  // kayanyazı to kayanYazı2

    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::Ref<Soal> gameController2;           // "Core"; no further use
    engine::Ref<engine::Text> hoşgeldinText;     // the welcome line: the signed-in user name
    engine::Ref<engine::Text> starText;          // no behaviour
    engine::Ref<engine::Text> bP;                // the points line
    engine::ObjectRef t1;                        // where each ticker copy is made, as its child
    dates::DateTime dt{};                        // the UTC date-time at creation
    std::string dd;                              // dt as "yyyyMMdd"; nothing reads it
    std::string dd1;                             // dt1 as "yyyyMMdd"
    engine::Template kayanY;                     // the ticker template
    engine::ObjectRef anaPanel;                  // no behaviour
    dates::DateTime dt1{};                       // dt minus one day
    std::int64_t günlükÖdül{0};                  // no behaviour
    std::int64_t günlükÖdül1{0};                 // no behaviour
    std::string dünKayİs;                        // display name of yesterday's daily winner
    std::string dünKayBaş;                       // that entry's "p"; nothing reads it
    engine::ObjectRef dünTebrik;                 // congratulates yesterday's winner
    engine::ObjectRef ödülPanel;                 // the daily reward panel
    engine::ObjectRef girişRekPanel;             // no behaviour
    engine::ObjectRef sonUnvanPanel;             // no behaviour
    std::vector<engine::ObjectRef> texts;        // no behaviour
    std::vector<engine::ObjectRef> yıldızlar;    // the level-star icons, in display order
    std::int32_t kayanYSayaç{0};                 // the ticker's stage counter (kayanYazı)

    void awake() override;
    void start() override;
    void update() override;

    void başlangıç();         // welcome line, points line, stars
    void günBirCheck();       // yesterday's winner; places the ticker
    void günlükÖdülCheck();   // the daily login reward, once per server day
    void günlükYıldızEkle();  // the daily star gift
    void girişIcon();         // the ticker at its welcome stage, for a new player
    void kayanyazı();         // a ticker 7 s later
    void kayanYazı2();        // a ticker now

private:
    void pointsLine();
    void yesterdayArrived(const backend::LeaderboardDataResponse& reply);
};
