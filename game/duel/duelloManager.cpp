#include "game/duel/duelloManager.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "game/Widgets.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/play/GameType.hpp"
#include "game/play/Soal.hpp"
#include "game/play/gameManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/ui/OthersText.hpp"

// [SECTION] helpers
// [SECTION] wake, frame, going away
// [SECTION] challenger
// [SECTION] invited player
// [SECTION] start and countdown
// [SECTION] stake and results

namespace {

constexpr double kChallengerExpiry = 9.0;  // createChallenge -> withdrawChallenge2
constexpr double kInvitedExpiry = 10.0;    // issued message -> withdrawChallenge
constexpr double kCountdownAfter = 0.5;    // started message -> düelloBaşla
constexpr double kRoundAfter = 5.0;        // düelloBaşla -> düelloBaşla2
constexpr float kDuelSeconds = 60.0f;

// [SECTION] helpers

using widgets::show;

using widgets::setText;

using widgets::play;

int toInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// [SECTION] wake, frame, going away

void düelloManager::awake() {
    gameController = findWithTag("HesapPanel")->getComponent<gameManager>();
    gameController2 = findWithTag("Core")->getComponent<Soal>();
    gameController3 = findWithTag("GameController")->getComponent<RegisterPlayer>();
    if (gameController3) gameController3->duelAvailable = true;
    duelOn = false;
    backend::Client* client = gsmanager::liveClient();
    if (!client) {
        logWarning("no backend client: duel messages are not received on this screen");
        return;
    }
    const backend::Owner owner = gsmanager::ownerOf(this);
    // Next to any listeners already there; each runs on the main thread between frames.
    listeners_ = {
        client->addListener<backend::ChallengeIssuedMessage>([this](const auto& m) { issuedMsgHandler(m); }, owner),
        client->addListener<backend::ChallengeStartedMessage>([this](const auto& m) { startedMsgHandler(m); }, owner),
        client->addListener<backend::ChallengeDeclinedMessage>([this](const auto& m) { declinedMsgHandler(m); }, owner),
        client->addListener<backend::ChallengeWithdrawnMessage>([this](const auto& m) { withdrawnMsgHandler(m); },
                                                                owner),
        client->addListener<backend::ChallengeLostMessage>([this](const auto& m) { lostMsgHandler(m); }, owner),
        client->addListener<backend::ChallengeWonMessage>([this](const auto& m) { wonMsgHandler(m); }, owner),
        client->addListener<backend::ChallengeDrawnMessage>([this](const auto& m) { drawnMsgHandler(m); }, owner),
    };
}

void düelloManager::onDestroy() {
    if (backend::Client* client = gsmanager::liveClient())
        for (std::uint64_t id : listeners_) client->removeListener(id);
    listeners_.clear();
}

void düelloManager::update() {
    if (gameController3) setText(dpText, std::to_string(gameController3->düelloPuanı));
}

bool düelloManager::inRound() const { return setUp_ && duelOn && gameController3 && !gameController3->duelAvailable; }

// [SECTION] challenger

void düelloManager::createChallenge() {
    RegisterPlayer* player = gameController3.get();
    gameManager* board = gameController.get();
    if (!player || !board) return;
    if (player->hak < 1) {
        player->hakYok();
        return;
    }
    board->ChSüreDoldu = false;
    player->duelAvailable = false;
    duelOn = false;
    setUp_ = false;  // a duel this client still showed is over for it
    engine::Random& random = runtime().random();
    board->r1 = random.range(1, 10);
    board->r2 = random.range(1, 10);
    board->r3 = random.range(1, 10);
    board->r4 = random.range(1, 10);
    board->r5 = random.range(1, 10);
    board->r6 = random.range(20, 99);
    board->rMain = random.range(110, 1000);

    backend::CreateChallengeRequest request;
    request.challengeShortCode = "ch1";
    request.accessType = "PRIVATE";
    request.usersToChallenge = {opponentID};
    request.minPlayers = 1;
    request.maxPlayers = 1;
    request.endTime = std::string(backend::kEndOfTime);  // the server ends it after its own answer time
    request.autoStartJoinedChallengeOnMaxPlayers = true;
    gsmanager::request(
        std::move(request),
        [this, creation = creations_ + 1](const backend::CreateChallengeResponse& reply) {
            if (reply.hasErrors) {
                // Refused (the player is not online any more, oneself, too many open): "not
                // accepted" at once instead of after the answer time.
                log("Challenge refused (" + reply.errorCode + "): " + reply.errorMessage);
                if (creation != creations_) return;  // a newer challenge is on its way
                ++creations_;                        // its time-out check has nothing left to do
                show(düelloDavetp1, false);
                show(düelloDavetYanıt, false);
                show(düelloDavetRed, true);
                if (gameController3) gameController3->duelAvailable = true;
                return;
            }
            challengeInstanceId = reply.challengeInstanceId;
            if (gameController2) gameController2->challengeid = reply.challengeInstanceId;
            show(düelloDavetp1, false);
            show(düelloDavetYanıt, true);
            const gameManager* b = gameController.get();
            if (!b) return;
            gsmanager::event("randomNumbers")
                .intAttr("r1", b->r1)
                .intAttr("r2", b->r2)
                .intAttr("r3", b->r3)
                .intAttr("r4", b->r4)
                .intAttr("r5", b->r5)
                .intAttr("r6", b->r6)
                .intAttr("rMain", b->rMain)
                .send({}, this);
        },
        this);
    challengerChecks_.push_back(++creations_);
    invoke(&düelloManager::withdrawChallenge2, kChallengerExpiry);
}

void düelloManager::düelloDavetPanel() {
    setText(düelloDavetİsim, others::othersText(opponent, düelloManager::kOpponentName));
    setText(düelloDavetPuan, "(" + std::to_string(rakipPuan) + " DP)");
    show(düelloDavetRed, false);
}

void düelloManager::withdrawChallenge2() {
    const std::uint64_t forCreation = challengerChecks_.empty() ? 0 : challengerChecks_.front();
    if (!challengerChecks_.empty()) challengerChecks_.pop_front();
    if (duelOn) return;
    // A newer challenge was made since: its own check, 9 s after it, decides for it.
    if (forCreation != creations_) return;
    if (gameController) gameController->ChSüreDoldu = true;
    show(düelloDavetYanıt, false);
    show(düelloDavetRed, true);
    if (gameController3) gameController3->duelAvailable = true;
}

void düelloManager::declinedMsgHandler(const backend::ChallengeDeclinedMessage&) {
    show(düelloDavetYanıt, false);
    show(düelloDavetRed, true);
}

// [SECTION] invited player

void düelloManager::issuedMsgHandler(const backend::ChallengeIssuedMessage& message) {
    invoke(&düelloManager::withdrawChallenge, kInvitedExpiry);
    invitedChecks_.emplace_back();  // not shown, until it is
    RegisterPlayer* player = gameController3.get();
    if (player && !player->duelOnOff) {
        // Invitations are closed: refused at once, the challenger does not wait for the time-out.
        log("Duel invitation declined: invitations are closed");
        backend::DeclineChallengeRequest request;
        request.challengeInstanceId = message.challengeId;
        gsmanager::request(std::move(request), {}, this);
        return;
    }
    if (!player || !player->duelAvailable) return;
    invitedChecks_.back() = message.challengeId;
    challengeInstanceId = message.challengeId;
    if (gameController2) gameController2->challengeid = message.challengeId;
    opponent = message.who;
    opponentID = message.challengerId;
    rakipPuan = toInt(message.challengerPoints);
    setText(düelloText, others::othersText(opponent, düelloManager::kOpponentName));
    setText(düelloTextPuan, "(" + std::to_string(rakipPuan) + ")");
    player->duelAvailable = false;
    show(düelloKarar, true);
    unanswered_ = message.challengeId;
    if (gameManager* board = gameController.get()) {
        // A round of another mode stands still under the invitation; it goes on if the
        // invitation closes without a duel.
        frozeRound_ = frozeRound_ || (board->counting() && player->gameType != GameType::kDuel);
        board->timerStop();
    }
}

void düelloManager::onayChallenge() {
    duelOn = true;
    if (gameController) gameController->ChSüreDoldu = false;
    unanswered_.clear();
    hiddenForAccept_.clear();
    for (const engine::ObjectRef& o : findGameObjectsWithTag("Diğer")) {
        hiddenForAccept_.push_back(o);
        o->setActive(false);
    }
    if (engine::ObjectRef levels = findWithTag("LevelManager")) {
        hiddenForAccept_.push_back(levels);
        levels->setActive(false);
    }
    acceptChallenge();
}

void düelloManager::acceptChallenge() {
    backend::AcceptChallengeRequest request;
    request.challengeInstanceId = challengeInstanceId;
    gsmanager::request(
        std::move(request),
        [this](const backend::AcceptChallengeResponse& reply) {
            show(düelloKarar, false);
            gameManager* board = gameController.get();
            if (!board) return;
            if (board->ChSüreDoldu) {
                // The expiry's accept: the challenge closes as a draw once it starts. If it cannot
                // start (ended, or no answer), nothing more comes for it: the player is free.
                if (reply.hasErrors) {
                    if (gameController3) gameController3->duelAvailable = true;
                    closeDecision();
                }
                return;
            }
            if (reply.hasErrors) return freeAfterFailedAccept(reply.errorCode);
            gsmanager::leaderboardEntries(
                {"randomNumbers"}, opponentID,
                [this](const backend::LeaderboardEntriesResponse& numbers) {
                    gameManager* b = gameController.get();
                    const backend::Data* entry = numbers.entry("randomNumbers");
                    if (!b || !entry || !entry->has("rank")) {
                        log("hata...");
                        return;
                    }
                    int* fields[] = {&b->r1, &b->r2, &b->r3, &b->r4, &b->r5, &b->r6, &b->rMain};
                    const char* names[] = {"r1", "r2", "r3", "r4", "r5", "r6", "rMain"};
                    for (int i = 0; i < 7; ++i) *fields[i] = entry->getInt(names[i]).value_or(*fields[i]);
                },
                this);
        },
        this);
}

// An accept the server refused (the challenge ended meanwhile) or never answered: no duel comes,
// so the screen it hid comes back and the player is free again.
void düelloManager::freeAfterFailedAccept(const std::string& why) {
    log("The duel could not be accepted (" + why + "); back to where the invitation came");
    duelOn = false;
    if (gameController3) gameController3->duelAvailable = true;
    for (const engine::ObjectRef& o : hiddenForAccept_) show(o, true);
    hiddenForAccept_.clear();
    closeDecision();
}

void düelloManager::declineChallenge() {
    backend::DeclineChallengeRequest request;
    request.challengeInstanceId = challengeInstanceId;
    gsmanager::request(std::move(request), {}, this);
    if (gameController3) gameController3->duelAvailable = true;
    unanswered_.clear();
    closeDecision();
}

void düelloManager::withdrawChallenge() {
    const std::string forChallenge = invitedChecks_.empty() ? std::string() : invitedChecks_.front();
    if (!invitedChecks_.empty()) invitedChecks_.pop_front();
    if (duelOn) return;
    // Only the invitation this check was scheduled for, while it is still on show unanswered:
    // never a challenge stored from earlier, nor one the player already answered.
    if (forChallenge.empty() || forChallenge != unanswered_ || forChallenge != challengeInstanceId) return;
    unanswered_.clear();
    if (gameController) gameController->ChSüreDoldu = true;
    acceptChallenge();
}

void düelloManager::withdrawnMsgHandler(const backend::ChallengeWithdrawnMessage& message) {
    // The server withdraws every invitation nobody answered, shown or not: only the one on
    // düelloKarar frees the player.
    if (message.challengeId != unanswered_) return;
    unanswered_.clear();
    if (gameController3) gameController3->duelAvailable = true;
    play(düelloKarar, "düelloKapan");
    show(düelloKarar, false);
    closeDecision();
}

void düelloManager::closeDecision() {
    if (!frozeRound_) return;
    frozeRound_ = false;
    if (gameController) gameController->tebrikDevam();
}

// [SECTION] start and countdown

void düelloManager::startedMsgHandler(const backend::ChallengeStartedMessage&) {
    duelOn = true;
    RegisterPlayer* player = gameController3.get();
    gameManager* board = gameController.get();
    Soal* soal = gameController2.get();
    if (!player || !board || !soal) return;
    if (board->ChSüreDoldu) {
        gsmanager::event("chalDraw")
            .stringAttr("challengeID", soal->challengeid)
            .send(
                [this](const gsmanager::Reply&) {
                    show(düelloDavetYanıt, false);
                    show(düelloDavetRed, true);
                    if (gameController3) gameController3->duelAvailable = true;
                },
                this);
        return;
    }
    // The mode the duel interrupts (its countdown, its pending steps) ends here.
    soal->leaveMode();
    frozeRound_ = false;
    hiddenForAccept_.clear();
    setUp_ = true;
    show(board->rakipBeklePanel, false);
    for (const auto& label : duelOppNames) setText(label, others::othersText(opponent, düelloManager::kOpponentName));
    for (const auto& label : duelOppPoints) setText(label, "(" + std::to_string(rakipPuan) + " DP)");
    board->temizle();
    player->gameType = GameType::kDuel;
    player->lvlTime = kDuelSeconds;
    player->kaçSaniye = 0;
    player->kaçYaklaşık = 0;
    player->duelAvailable = false;
    board->opponentid = opponentID;
    setText(board->açılT2, "-");  // no close result yet in this duel
    show(düelloDavetYanıt, false);
    show(düelloDavetRed, false);
    show(düelloDavetp1, true);
    show(düelloDavetMain, false);
    show(düelloPanel, true);
    show(düelloKabulBaşlıyor, true);
    ekPuanHesap();
    invoke(&düelloManager::düelloBaşla, kCountdownAfter);
    gsmanager::event("chalP").intAttr("p", 0).send({}, this);
}

void düelloManager::düelloBaşla() {
    if (!setUp_) return;  // a result, or leaving, came first: no countdown, no life spent
    play(düelloKabulBaşlıyor, "düelloGeriSayım");
    show(hesapPanel, true);
    if (gameController3) gameController3->hakGötür();
    invoke(&düelloManager::düelloBaşla2, kRoundAfter);
}

void düelloManager::düelloBaşla2() {
    if (!setUp_) return;
    show(düelloKabulBaşlıyor, false);
    show(düelloPanel, false);
    for (const engine::ObjectRef& o : findGameObjectsWithTag("Diğer")) o->setActive(false);
    if (gameManager* board = gameController.get()) {
        show(board->Açıl1, false);
        show(board->Açıl2, true);
    }
    if (gameController2) gameController2->düelloBaşla();
}

// [SECTION] stake and results

int düelloManager::stake(int own, int opponent) {
    const std::int64_t d = std::llabs(static_cast<std::int64_t>(own) - opponent);
    const bool higher = own > opponent;
    if (d <= 100) return 50;
    if (d <= 200) return higher ? 40 : 60;
    if (d <= 300) return higher ? 30 : 70;
    if (d <= 400) return higher ? 20 : 80;
    if (d <= 500) return higher ? 10 : 90;
    return higher ? 5 : 100;
}

void düelloManager::ekPuanHesap() {
    if (gameController3) ekPuan = stake(gameController3->düelloPuanı, rakipPuan);
}

bool düelloManager::endRound() {
    const bool onBoard = setUp_ && duelOn;
    setUp_ = false;
    if (!onBoard) {
        log("A duel result came after the player left the duel: only the duel points change");
        return false;
    }
    if (gameController3) gameController3->duelAvailable = true;
    if (gameManager* board = gameController.get()) {
        show(board->rakipBeklePanel, false);
        board->timerStop();
    }
    if (gameController2) gameController2->leaveMode();  // nothing of the round follows its result
    // A result before the round began (the countdown still up) is shown on the board all the same.
    show(düelloKabulBaşlıyor, false);
    show(düelloPanel, false);
    show(hesapPanel, true);
    return true;
}

std::string düelloManager::text(std::string_view key, texts::Values values) const {
    return texts::text(runtime(), gameController3 ? gameController3->sceneNo : 0, key, values);
}

void düelloManager::wonMsgHandler(const backend::ChallengeWonMessage&) {
    RegisterPlayer* player = gameController3.get();
    const gameManager* board = gameController.get();
    if (!player || !board) return;
    const bool shown = endRound();
    player->düelloPuanı += ekPuan;
    player->düelloPuanıGönder();
    if (!shown) return;
    if (board->rMain == board->upÇıkanSonuç)
        setText(düelloSonuçTexts[0], text("duel.wonExact", {{"seconds", std::to_string(player->kaçSaniye)}}));
    else
        setText(düelloSonuçTexts[0], text("duel.wonClose", {{"distance", std::to_string(player->kaçYaklaşık)}}));
    setText(ekpuanlar[1], "+" + std::to_string(ekPuan) + " dp");
    show(düelloKazan, true);
}

void düelloManager::lostMsgHandler(const backend::ChallengeLostMessage& message) {
    RegisterPlayer* player = gameController3.get();
    gameManager* board = gameController.get();
    if (!player || !board) return;
    const bool shown = endRound();
    player->düelloPuanı -= ekPuan;
    player->düelloPuanıGönder();  // a negative total becomes 0 there
    if (!shown) return;
    setText(ekpuanlar[0], "-" + std::to_string(ekPuan) + " dp");
    setText(board->açılT3, player->kaçYaklaşık != 0
                               ? text("duel.ownClose", {{"distance", std::to_string(player->kaçYaklaşık)}})
                               : text("duel.noResult"));
    show(düelloKaybet, true);
    // A value the server left out counts as 0.
    const std::int64_t kacY = message.scriptData.getLong("kacY").value_or(0);
    const std::int64_t kacS = message.scriptData.getLong("kacS").value_or(0);
    if (kacY != 0)
        setText(düelloSonuçTexts[1], text("duel.opponentClose", {{"distance", std::to_string(kacY)}}));
    else
        setText(düelloSonuçTexts[1], text("duel.opponentExact", {{"seconds", std::to_string(kacS)}}));
}

void düelloManager::drawnMsgHandler(const backend::ChallengeDrawnMessage&) {
    if (gameController && gameController->ChSüreDoldu) {
        // The challenge was closed after it expired on this client.
        if (gameController3) gameController3->duelAvailable = true;
        play(düelloKarar, "düelloKapan");
        show(düelloKarar, false);
        closeDecision();
        return;
    }
    if (!endRound()) return;  // a played draw changes no points
    show(düelloBer, true);
}
