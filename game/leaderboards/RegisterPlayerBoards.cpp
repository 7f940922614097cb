// The player component's part of the ticker's achievement messages. It
// lives with the boards, so the profile does not include the round controller it reads.
#include "game/backend/gsmanager.hpp"
#include "game/leaderboards/BoardRows.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

void RegisterPlayer::başarıMesajKayıt() {
    gsmanager::request(
        backend::LeaderboardDataRequest{{"msgled", 1}},
        [this](const backend::LeaderboardDataResponse& r) {
            if (r.hasErrors) {
                log(boards::kError);
                return;
            }
            log(boards::kFound);
            // The newest message's number plus one; the first message of an empty board is
            // number 1, so that a fresh server's ticker gets its messages at all.
            std::int64_t latest = 0;
            for (const backend::LeaderboardEntry& e : r.data) latest = e.values.getLong("led").value_or(0);
            mesajSayaç = static_cast<std::int32_t>(latest + 1);
            başarıMesajKayıt2();
        },
        this);
}

void RegisterPlayer::başarıMesajKayıt2() {
    const std::string text = gameController && gameController->başarıText ? gameController->başarıText->text : "";
    gsmanager::event("msg")
        .stringAttr("ad", userNameKayıt)
        .stringAttr("bas", text)
        .intAttr("led", mesajSayaç)
        .send({}, this);
}
