// RegisterPlayer: the save files it owns (credentials, settings, adverts, last achievement, the
// duel-invitation switch).
// Every save writes a fresh SaveKull with only its own members set; every load copies only its
// own members, and a missing or unreadable file leaves the fields as they are.

#include <array>

#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/SaveFiles.hpp"

namespace {

using std::optional;
using std::string;

save::Record freshKull() { return saves::fresh(saves::kSaveKull, saves::kSaveKullMembers); }

optional<save::Record> loadKull(const RegisterPlayer& owner, std::string_view file) {
    return saves::load(owner, file, saves::kSaveKull, saves::kSaveKullMembers);
}

optional<string> some(const string& s) { return optional<string>(s); }

}  // namespace

// The password is written only in protected form; without a usable key nothing is written,
// so a clear password never reaches the disk.
void RegisterPlayer::SaveKullanıcıAdı() {
    auto protectedPassword = saves::keyStore().protect(userNameSifre);
    if (!protectedPassword.ok()) {
        logWarning("Save file " + string(saves::kCredentialsFile) + " not written: " + protectedPassword.error());
        return;
    }
    save::Record r = freshKull();
    save::setMember(r, "kullaniciAdi", some(userNameKayıt));
    save::setMember(r, "sifre", some(protectedPassword.value()));
    saves::store(*this, saves::kCredentialsFile, r);
}

// A protected password that does not open here (another installation's file, a lost key)
// makes the file unreadable: fields stay as they are and the file stays on disk. A clear
// password (older files) is taken as it is and the file is rewritten protected at once.
void RegisterPlayer::LoadKullanıcıAdı() {
    auto r = loadKull(*this, saves::kCredentialsFile);
    if (!r) return;
    const string stored = saves::text(*r, "sifre");
    string password = stored;
    const bool clear = !save::KeyStore::isProtected(stored);
    if (!clear) {
        auto revealed = saves::keyStore().reveal(stored);
        if (!revealed.ok()) {
            logWarning("Save file " + string(saves::kCredentialsFile) + " not read: " + revealed.error());
            return;
        }
        password = std::move(revealed).value();
    }
    userNameKayıt = saves::text(*r, "kullaniciAdi");
    userNameSifre = password;
    if (clear && !password.empty()) {
        log("Save file " + string(saves::kCredentialsFile) + ": clear password found, storing it protected");
        SaveKullanıcıAdı();
    }
}

void RegisterPlayer::SaveOtm() {
    save::Record r = freshKull();
    save::setMember(r, "otmGirs", otmGir);
    save::setMember(r, "girişRekLods", std::int32_t{girişRekLoad});
    save::setMember(r, "sess", ses);
    save::setMember(r, "muss", mus);
    saves::store(*this, saves::kSettingsFile, r);
}

void RegisterPlayer::LoadOtm() {
    auto r = loadKull(*this, saves::kSettingsFile);
    if (!r) return;
    otmGir = saves::flag(*r, "otmGirs");
    girişRekLoad = saves::whole(*r, "girişRekLods");
    mus = saves::real(*r, "muss");
    ses = saves::real(*r, "sess");
}

namespace {
constexpr std::string_view kDuelFile = "/tebrunduel.gd";
constexpr std::string_view kDuelRecord = "DuelData";
constexpr std::array<save::MemberShape, 1> kDuelMembers{{{"duelOnOff", save::MemberType::Boolean}}};
}  // namespace

void RegisterPlayer::SaveDuel() {
    save::Record r = saves::fresh(kDuelRecord, kDuelMembers);
    save::setMember(r, "duelOnOff", duelOnOff);
    saves::store(*this, kDuelFile, r);
}

void RegisterPlayer::LoadDuel() {
    if (auto r = saves::load(*this, kDuelFile, kDuelRecord, kDuelMembers)) duelOnOff = saves::flag(*r, "duelOnOff");
}

void RegisterPlayer::SaveReklam() {
    save::Record r = freshKull();
    save::setMember(r, "bidahaGöstermes", bidahaGösterme);
    save::setMember(r, "bidahaGöstermes2", bidahaGösterme2);
    save::setMember(r, "PuanlaReklamSayaçS", std::int32_t{PuanlaReklamSayaç});
    saves::store(*this, saves::kAdvertsFile, r);
}

void RegisterPlayer::LoadReklam() {
    auto r = loadKull(*this, saves::kAdvertsFile);
    if (!r) return;
    bidahaGösterme = saves::flag(*r, "bidahaGöstermes");
    bidahaGösterme2 = saves::flag(*r, "bidahaGöstermes2");
    PuanlaReklamSayaç = saves::whole(*r, "PuanlaReklamSayaçS");
}

void RegisterPlayer::SaveSonBaşarı() {
    save::Record r = freshKull();
    save::setMember(r, "sonAds", some(sonAd));
    save::setMember(r, "sonBaşarıs", some(sonBaşarı));
    saves::store(*this, saves::kLastAchievementFile, r);
}

void RegisterPlayer::LoadSonBaşarı() {
    auto r = loadKull(*this, saves::kLastAchievementFile);
    if (!r) return;
    sonAd = saves::text(*r, "sonAds");
    sonBaşarı = saves::text(*r, "sonBaşarıs");
}
