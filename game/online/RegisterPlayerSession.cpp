// RegisterPlayer: the server day, the session start with its profile downloads and the game
// panel, the title check and the duel points.
//
// The profile the server keeps (lives, level, points, bests) is downloaded at every session start
// and wins over the screen's starting values. While it has not all arrived, nothing that would
// overwrite a stored value is sent ("bp", "levelLed", "dp"): a level reached meanwhile is kept
// and submitted once the download is in, if it is above the stored one. A download that fails is
// asked again with the back-off of retry::BackOff, like "dene" and "dp".

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Runtime.hpp"
#include "game/Widgets.hpp"
#include "game/backend/Retry.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/profile/RegisterPlayer.hpp"

namespace {

constexpr double kGamePanelSeconds = 3.0;   // the session start opens the game panel by then at the latest
constexpr double kTitleCheckSeconds = 2.0;  // yeniOyunTitle to the game panel
constexpr int kTimedSeriesPointsPerPuzzle = 50;
constexpr const char* kReceived = "Received Player Data From Backend...";

// The profile parts of a session start, in the order they are requested.
enum Part { kAccount, kOverall, kLevel, kDuel, kFive, kTimed };
constexpr const char* kBoards[] = {"", "bp", "levelLed", "dp", "5soru", "300sn"};

using widgets::show;

int saturated(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// [SECTION] server day

void RegisterPlayer::awake() { tarihGün(); }

void RegisterPlayer::tarihGün() {
    const int attempt = ++dayAttempt_;
    gsmanager::event("dene").intAttr("g", 0).send(
        [this, attempt](const gsmanager::Reply& reply) {
            if (reply.error) {
                if (retry::permanent(reply.errorCode)) {
                    logWarning("Server day refused (" + reply.errorCode + "); not asked again");
                } else if (attempt == dayAttempt_) {  // an older try's error: a newer one is on its way
                    invoke(
                        [this] {
                            if (tarih == 0) tarihGün();
                        },
                        retry::BackOff{}.delay(++dayResends_));
                }
                return;
            }
            dayResends_ = 0;
            log(kReceived);
            tarih = reply.scriptData.getLong("g").value_or(0);
            // Signed in, the reply brings the account's day stamps: what was had today (the
            // daily gift, say) stays had after a restart. A later local stamp is kept.
            const std::pair<const char*, std::int64_t*> stamps[] = {
                {"gy", &sonGünlükÖdülRek}, {"go", &sonGünlükÖdülGün}, {"sy", &sonGünlükÖdülSır}, {"gb", &sonGünBir}};
            for (const auto& [name, field] : stamps)
                if (const auto v = reply.scriptData.getLong(name)) *field = std::max(*field, *v);
        },
        this);
}

// [SECTION] session start

void RegisterPlayer::Yenioyun() {
    const int session = startDownloads();
    gamePanelDue_ = true;
    // The panel opens as soon as the profile is in (profileComplete), at the latest by then.
    invoke(
        [this, session] {
            if (session == session_ && gamePanelDue_) Yenioyun2();
        },
        kGamePanelSeconds);
    tarihGün();  // signed in now: the day comes with the account's day stamps
    if (profileLoaded) profileComplete();
}

int RegisterPlayer::startDownloads() {
    const int session = ++session_;
    profileArrived_ = 0;
    gamePanelDue_ = false;
    profileLoaded = yeniOyuncu;  // a new account has no points, levels or bests yet
    // Its wallet is the server's though (its starting lives are a server setting): a new account
    // downloads that, without waiting for it.
    for (int part = kAccount; part < (yeniOyuncu ? kAccount + 1 : kProfileParts); ++part) {
        profileResends_[static_cast<std::size_t>(part)] = 0;
        download(part, session);
    }
    return session;
}

void RegisterPlayer::download(int part, int session) {
    if (part == kAccount) {
        gsmanager::request(
            backend::AccountDetailsRequest{},
            [this, session](const backend::AccountDetailsResponse& r) {
                if (session != session_) return;
                if (!r.hasErrors) {  // an error reply carries no balance
                    hak = static_cast<std::int32_t>(static_cast<std::uint32_t>(r.currency1));  // the low 32 bits
                    stars = r.currency2;
                    haklar();
                }
                downloaded(kAccount, session, r.hasErrors, r.errorCode);
            },
            this);
        return;
    }
    gsmanager::leaderboardEntries(
        {kBoards[part]}, std::nullopt,
        [this, part, session](const backend::LeaderboardEntriesResponse& r) {
            if (session != session_) return;
            // A reply without the board's object changes nothing (an error reply has none); an
            // entry without "rank" means the player has none there.
            if (const backend::Data* e = r.entry(kBoards[part])) {
                const bool ranked = e->has("rank");
                const auto p = e->getInt("p");
                switch (part) {
                    case kOverall:
                        if (ranked && p) bp = *p;
                        break;
                    case kLevel: {
                        const auto lvl = e->getInt("lvl"), points = e->getInt("levelPuan");
                        if (ranked && !(lvl && points)) break;
                        const int stored = ranked ? *lvl : 1;
                        if (held_.level && playerLevel > stored) break;  // reached here while it came down
                        playerLevel = stored;
                        if (ranked) levelPuanı = *points;
                        held_.level = false;
                        playerYıldız = starRank(playerLevel);
                        break;
                    }
                    case kDuel:
                        if (!ranked || p) düelloPuanı = ranked ? *p : 0;
                        break;
                    case kFive:
                        if (!ranked || p) beşSoruPuan = ranked ? *p : 0;
                        break;
                    case kTimed:
                        // The board holds puzzles solved; the series counts 50 points for each.
                        if (!ranked || p)
                            üçyüzSnPuan = ranked ? saturated(std::int64_t{*p} * kTimedSeriesPointsPerPuzzle) : 0;
                        break;
                    default:
                        break;
                }
            }
            downloaded(part, session, r.hasErrors, r.errorCode);
        },
        this);
}

void RegisterPlayer::downloaded(int part, int session, bool error, const std::string& errorCode) {
    const auto index = static_cast<std::size_t>(part);
    if (error) {
        if (retry::permanent(errorCode)) {
            logWarning("Profile download refused (" + errorCode + "); the stored values stay unsent");
            return;
        }
        invoke(
            [this, part, session] {
                if (session == session_) download(part, session);
            },
            retry::BackOff{}.delay(++profileResends_[index]));
        return;
    }
    profileArrived_ |= 1u << part;
    if (profileArrived_ == (1u << kProfileParts) - 1) profileComplete();
}

// The profile is the account's: what waited for it goes out now, and the game panel opens.
void RegisterPlayer::profileComplete() {
    profileLoaded = true;
    if (held_.level) {
        held_.level = false;
        sendLevel(playerLevel);
        held_.overall = true;
    }
    if (held_.overall) {
        held_.overall = false;
        başarıPuanıGönder();
    }
    if (gamePanelDue_) Yenioyun2();
}

void RegisterPlayer::Yenioyun2() {
    gamePanelDue_ = false;
    puan = 0;
    haklar();
    show(pauseControl, true);
    show(mainPanel, false);
    show(oyunPanel, true);
    log("Game panel opened");
    // With duel invitations closed the player is not listed among the players online.
    gsmanager::event("onlinePlayers")
        .intAttr("online", duelOnOff ? 1 : 0)
        .intAttr("dp", düelloPuanı)
        .send([this](const gsmanager::Reply& reply) { log(reply.error ? "Error..." : "Score Posted Successfully..."); },
              this);
}

void RegisterPlayer::yeniOyunTitle() {
    if (title != 0) {
        invoke(&RegisterPlayer::Yenioyun2, kTitleCheckSeconds);
        return;
    }
    show(titlePanel, true);
}

void RegisterPlayer::continueSession() {
    const std::string user = gsmanager::signedIn();
    if (user.empty()) return;
    userNameKayıt = user;
    yeniOyuncu = false;
    show(anaPanel, false);
    baglaniyor();
    Yenioyun();
}

void RegisterPlayer::refreshProfile() {
    const std::string user = gsmanager::signedIn();
    if (user.empty()) return;
    userNameKayıt = user;
    yeniOyuncu = false;
    startDownloads();
}

// [SECTION] duel points

void RegisterPlayer::düelloPuanıGönder() {
    if (düelloPuanı < 0) düelloPuanı = 0;
    if (!profileLoaded) {
        logWarning("Duel points not sent: the stored profile has not arrived");
        return;
    }
    const int attempt = ++duelAttempt_;
    gsmanager::event("dp")
        .intAttr("p", düelloPuanı)
        .send(
            [this, attempt](const gsmanager::Reply& reply) {
                if (!reply.error) {
                    duelResends_ = 0;
                    başarıPuanıGönder();
                    return;
                }
                if (retry::permanent(reply.errorCode)) {
                    logWarning("Duel points refused (" + reply.errorCode + "); not sent again");
                } else if (attempt == duelAttempt_) {
                    invoke(&RegisterPlayer::düelloPuanıGönder, retry::BackOff{}.delay(++duelResends_));
                }
            },
            this);
}
