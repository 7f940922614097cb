#include "game/leaderboards/Achievements.hpp"
#include "game/Texts.hpp"

#include <algorithm>

#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

namespace achievements {
namespace {

template <std::size_t N>
int countReached(const std::array<int, N>& thresholds, std::int64_t value) {
    return static_cast<int>(std::count_if(thresholds.begin(), thresholds.end(), [&](int t) { return value >= t; }));
}

void setMarks(const std::vector<engine::ObjectRef>& marks, int earned) {
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) marks[i]->setActive(static_cast<int>(i) < earned);
}

}  // namespace

int levelsEarned(const RegisterPlayer& p) { return countReached(kLevelsFinished, std::int64_t{p.playerLevel} - 1); }
int pointsEarned(const RegisterPlayer& p) { return countReached(kPoints, p.bp); }
int starsEarned(const RegisterPlayer& p) { return std::clamp(p.playerYıldız, 0, kStarRanks); }

std::array<bool, kDailyRewards> dailyEarned(const RegisterPlayer& p) {
    const bool known = p.tarih != 0;  // before the server day has come, nothing is today's
    return {known && p.sonGünlükÖdülGün == p.tarih, known && p.sonGünlükÖdülRek == p.tarih,
            known && p.sonGünBir == p.tarih};
}

std::string levelsText(engine::Runtime& rt, int sceneNo, int levels) {
    return texts::plural(rt, sceneNo, "achievement.levels", levels);
}

std::string pointsText(engine::Runtime& rt, int sceneNo, int points) {
    return texts::plural(rt, sceneNo, "achievement.points", points);
}

}  // namespace achievements

using namespace achievements;

namespace {

engine::Ref<RegisterPlayer> findPlayer(const engine::Component& c) {
    return c.findWithTag("GameController")->getComponent<RegisterPlayer>();
}

}  // namespace

// [SECTION] the views

void günBaşarıları::start() { gameController = findPlayer(*this); }
void günBaşarıları::Click() {
    const auto earned = dailyEarned(*gameController);
    t = static_cast<int>(std::count(earned.begin(), earned.end(), true));
    for (std::size_t i = 0; i < gos.size() && i < earned.size(); ++i)
        if (gos[i]) gos[i]->setActive(earned[i]);
}

void bölümBaşarıları::start() { gameController = findPlayer(*this); }
void bölümBaşarıları::Click() {
    t = levelsEarned(*gameController);
    setMarks(gos, t);
}

void puanBaşarıları::start() { gameController = findPlayer(*this); }
void puanBaşarıları::Click() { setMarks(gos, pointsEarned(*gameController)); }

void yıldızBaşarıları::start() { gameController = findPlayer(*this); }
void yıldızBaşarıları::Click() {
    gunIndex = starsEarned(*gameController);
    setMarks(gos1, gunIndex);
}

void bitenBaşarı::start() { gameController = findPlayer(*this); }
void bitenBaşarı::OnClick() { gameController->reklamSayaç += 1; }

// [SECTION] announcing what was reached

void AchievementWatch::update() {
    RegisterPlayer& p = *player;
    const int levels = levelsEarned(p), points = pointsEarned(p);
    if (!p.profileLoaded) {
        based_ = false;
        return;
    }
    if (!based_ || p.userNameKayıt != user_) {
        based_ = true;
        user_ = p.userNameKayıt;
        levels_ = levels;
        points_ = points;
        return;
    }
    if (panelRoot && panelRoot->activeSelf()) return;  // one announcement at a time
    std::string text;
    if (levels > levels_) {
        text = levelsText(runtime(), p.sceneNo, kLevelsFinished[static_cast<std::size_t>(levels - 1)]);
        levels_ = levels;
    } else if (points > points_) {
        text = pointsText(runtime(), p.sceneNo, kPoints[static_cast<std::size_t>(points - 1)]);
        points_ = points;
    } else {
        levels_ = levels;  // a value that went down (another download) is the new start
        points_ = points;
        return;
    }
    if (soal->başarıText) soal->başarıText->text = text;
    if (panel) {
        panel->bölüm->text = std::to_string(std::max(0, p.playerLevel - 1));
        panel->puan->text = std::to_string(p.bp);
    }
    if (panelRoot) panelRoot->setActive(true);
    log("Achievement reached: " + text);
    p.başarıMesajKayıt();
}
