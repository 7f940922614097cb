#pragma once
// The duel controller on the object tagged "DüelloManager": the challenger's challenge, the
// invited player's invitation and answer, the seven pushed challenge messages, the countdown and
// the round's start on the numbers board (game type 2), the stake and the three result screens.
// Its handlers are added to the backend client's listeners when it wakes and removed when it
// goes away, so that a later screen's controller alone receives the messages.
//
// [SECTION] challenge and opponent
// [SECTION] screen objects
// [SECTION] operations
// [SECTION] message handlers
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"
#include "game/Texts.hpp"
#include "game/ui/OthersText.hpp"
#include "platform/backend/Messages.hpp"

class RegisterPlayer;
class Soal;
class gameManager;

class düelloManager : public engine::Component {
public:
    // Another player's name on the duel's labels: its size tags clamped, at most 14 characters.
    static constexpr others::Limits kOpponentName{.maxSize = 40, .maxChars = 14};

    // [SECTION] challenge and opponent
    std::string challengeInstanceId;
    std::string opponent;    // display name
    std::string opponentID;  // user id
    int rakipPuan{0};        // the opponent's duel points
    int ekPuan{0};           // the stake
    bool duelOn{false};      // a duel has been accepted or has started on this client

    engine::Ref<gameManager> gameController;      // "HesapPanel"
    engine::Ref<Soal> gameController2;            // "Core"
    engine::Ref<RegisterPlayer> gameController3;  // "GameController"

    // [SECTION] screen objects (set when the screen is put together)
    engine::ObjectRef hesapPanel;
    engine::ObjectRef düelloPanel;
    engine::ObjectRef düelloDavetMain;
    engine::ObjectRef düelloDavetp1;
    engine::ObjectRef düelloDavetYanıt;
    engine::ObjectRef düelloDavetRed;
    engine::ObjectRef düelloKabulBaşlıyor;
    engine::ObjectRef düelloKarar;
    engine::Ref<engine::Text> düelloText, düelloTextPuan;        // on düelloKarar
    engine::Ref<engine::Text> düelloDavetİsim, düelloDavetPuan;  // on the invitation page
    engine::Ref<engine::Text> dpText;
    std::vector<engine::Ref<engine::Text>> duelOppNames;
    std::vector<engine::Ref<engine::Text>> duelOppPoints;
    engine::ObjectRef düelloKazan, düelloKaybet, düelloBer;
    std::array<engine::Ref<engine::Text>, 2> ekpuanlar;         // 0 points lost, 1 points won
    std::array<engine::Ref<engine::Text>, 2> düelloSonuçTexts;  // 0 won sentence, 1 lost sentence

    // [SECTION] operations
    void awake() override;
    void update() override;
    void onDestroy() override;

    void createChallenge();     // the challenger's invite button
    void düelloDavetPanel();    // fills the invitation page
    void onayChallenge();       // the accept button of düelloKarar
    void acceptChallenge();     // sends the accept request
    void declineChallenge();    // the decline button of düelloKarar
    void withdrawChallenge();   // 10 s after every issued message: expiry on the invited side
    void withdrawChallenge2();  // 9 s after createChallenge: expiry on the challenger's side
    void düelloBaşla();         // 0.5 s after the started message: the countdown
    void düelloBaşla2();        // 5 s after düelloBaşla: the round starts
    void ekPuanHesap();         // the stake

    // A duel has started on this client and no result has come (the presence component shows the
    // waiting panel on a resume then).
    [[nodiscard]] bool inRound() const;

    // [SECTION] message handlers
    void issuedMsgHandler(const backend::ChallengeIssuedMessage& message);
    void startedMsgHandler(const backend::ChallengeStartedMessage& message);
    void declinedMsgHandler(const backend::ChallengeDeclinedMessage& message);
    void withdrawnMsgHandler(const backend::ChallengeWithdrawnMessage& message);
    void lostMsgHandler(const backend::ChallengeLostMessage& message);
    void wonMsgHandler(const backend::ChallengeWonMessage& message);
    void drawnMsgHandler(const backend::ChallengeDrawnMessage& message);

    // The stake for own duel points against the opponent's (the table of ekPuanHesap).
    static int stake(int own, int opponent);

private:
    void closeDecision();  // düelloKarar closes without a duel: the round it froze goes on
    void freeAfterFailedAccept(const std::string& why);
    // A result ends the duel on this client: true when it is still on its board (the result panel
    // shows), false when the player had left it (only the points change).
    bool endRound();
    // A result text of a catalog key in the player's language.
    [[nodiscard]] std::string text(std::string_view key, texts::Values values = {}) const;

    // One entry per expiry check still to come, oldest first (every check waits as long as the
    // one before it, so they fall due in this order): the challenge it is for, empty when the
    // issued message was not shown. A check acts only on its own challenge, never on a stored one.
    std::deque<std::string> invitedChecks_;
    std::string unanswered_;                      // the invitation on düelloKarar, until accepted, declined or closed
    std::deque<std::uint64_t> challengerChecks_;  // the creation each challenger's check is for
    std::uint64_t creations_{0};
    bool frozeRound_{false};                          // the invitation froze a running round of another mode
    std::vector<engine::ObjectRef> hiddenForAccept_;  // what onayChallenge hid
    bool setUp_{false};                               // the started message set the duel up; no result yet
    std::vector<std::uint64_t> listeners_;
};
