#pragma once
// The news ticker: each message is carried by its own short-lived copy of the ticker template
// (OyunPanelManager.kayanY), made under OyunPanelManager.t1. A copy picks its message by the
// stage counter OyunPanelManager.kayanYSayaç when it starts, shows it for a fixed time, places
// the next copy and removes itself:
//
//   counter  message                                         shown for
//   0        welcome (a new player)                          22 s
//   1        yesterday's daily-board winner                  16 s
//   2        the all-time best player ("en", top 1)          20 s from the reply
//   3 or up  the newest achievement message ("msgled")       20 s from the reply
//            or, when it was shown here before, a tip (the counter goes up by one)
//   above 6  starts again at 1; negative: nothing
//
// Every text in the screen's language, from its catalog; a tip (one of eight) speaks of the game
// itself, not of a store. Names and messages of other players are put in with their size tags
// clamped (others::othersText).
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"
#include "game/Texts.hpp"
#include "platform/backend/Messages.hpp"

class OyunPanelManager;
class RegisterPlayer;

class kayanYazı : public engine::Component {
public:
    static constexpr double kWelcomeSeconds = 22;
    static constexpr double kYesterdaySeconds = 16;
    static constexpr double kQuerySeconds = 20;  // best player, message, tip

    engine::Ref<engine::Text> kayanYazıMain;        // the visible text
    std::string kayanYazıBaşarı;                    // second part of the message
    std::string kayanYazıİsim;                      // name part of the message
    engine::Ref<RegisterPlayer> gameController;     // "GameController"
    engine::Ref<OyunPanelManager> gameController2;  // "Enİyi"
    std::string contactEmail;                       // the address tip 3 gives (a setting of the game)

    void start() override;
    void kayanYazıBaşla();  // the message of the current stage
    void sabitYazı();       // a random tip
    void kayanYazıYoket();  // places the next copy and removes this one

private:
    // The text of a catalog key in the screen's language.
    [[nodiscard]] std::string text(std::string_view key, texts::Values values = {}) const;
    void bestPlayer(const backend::LeaderboardDataResponse& reply);
    void latestMessage(const backend::LeaderboardDataResponse& reply);
};

// Removes its object 27 s after the object starts (a copy whose query failed goes with it).
class kay2 : public engine::Component {
public:
    static constexpr double kSeconds = 27;
    void start() override { invoke(&kay2::kayanYazıYoket, kSeconds); }
    void kayanYazıYoket() { destroy(gameObject().ref()); }
};
