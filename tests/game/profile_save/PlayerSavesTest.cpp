// The four files of the player component: credentials, settings, adverts, last achievement.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <algorithm>
#include <csignal>
#include <functional>
#include <random>

#include "GameSaveFixture.hpp"
#include "engine/TestDriver.hpp"
#include "engine/Widgets.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/SaveRecords.hpp"
#include "platform/save/KeyStore.hpp"

namespace {

using save::Record;
using Bytes = std::vector<std::uint8_t>;

// Every player field a save file touches.
struct Persisted {
    // Field order is part of the contract: read(), kValues and kOther fill this struct by
    // position. Swapping two neighbours of the same type, such as ses and mus, would still compile
    // and silently pair the wrong values.
    std::string userNameKayıt, userNameSifre;
    bool otmGir;
    int girişRekLoad;
    float ses, mus;
    bool bidahaGösterme, bidahaGösterme2;
    int PuanlaReklamSayaç;
    std::string sonAd, sonBaşarı;
    bool operator==(const Persisted&) const = default;
};

// Takes a snapshot in the declaration order of Persisted, so a test can compare the whole player
// with one == and notice a load that touched a field of another file.
Persisted read(const RegisterPlayer& p) {
    return {p.userNameKayıt,   p.userNameSifre,     p.otmGir, p.girişRekLoad, p.ses, p.mus, p.bidahaGösterme,
            p.bidahaGösterme2, p.PuanlaReklamSayaç, p.sonAd,  p.sonBaşarı};
}

// Counterpart of read(): it assigns the fields directly and saves nothing. A field added to
// Persisted has to be added here and in read() too, or the comparisons stop covering it.
void write(RegisterPlayer& p, const Persisted& v) {
    p.userNameKayıt = v.userNameKayıt;
    p.userNameSifre = v.userNameSifre;
    p.otmGir = v.otmGir;
    p.girişRekLoad = v.girişRekLoad;
    p.ses = v.ses;
    p.mus = v.mus;
    p.bidahaGösterme = v.bidahaGösterme;
    p.bidahaGösterme2 = v.bidahaGösterme2;
    p.PuanlaReklamSayaç = v.PuanlaReklamSayaç;
    p.sonAd = v.sonAd;
    p.sonBaşarı = v.sonBaşarı;
}

// The phrase takes 44 bytes in UTF-8 and size() counts bytes, so the loop passes 44, 88 and 132
// and stops at 176. That is more than 127, the largest number seven bits hold, and the text is
// full of multi-byte letters.
std::string longTurkish() {
    std::string s;
    while (s.size() <= 160) s += "Şampiyon Çağla bugün de ödülü aldı! ";
    return s;
}

// Values a player might have; `other` holds different values for the same fields.
const Persisted kValues{"gökçe_ışık", "parola-ğüş", true, 3, -12.5f, 0.8f, true, true, 7, "Gökçe", longTurkish()};
// No field may equal its partner in kValues. If one did, a load that skipped that field, or
// wrongly overwrote it, would leave the expected value in place and the tests would pass.
const Persisted kOther{"önceki", "eski", false, 9, 0.5f, -3.0f, false, false, 2, "Eski ad", "Eski başarı"};

// Member values hold text as an optional string, so plain text is wrapped before it goes to
// save::setMember.
std::optional<std::string> str(std::string s) { return std::optional<std::string>(std::move(s)); }

// One file of the player component: its save and load, the fields it owns, its members.
struct PlayerFile {
    const char* what;
    std::string_view file;
    // Pointers to member functions let one loop drive all the files; they are called as
    // (player.*f.save)().
    void (RegisterPlayer::*save)();
    void (RegisterPlayer::*load)();
    // Used to build the expected result: start from kOther, overlay the owned fields from kValues,
    // and whatever the file does not own must still read as kOther.
    std::function<void(Persisted& into, const Persisted& from)> owned;  // copies the owned fields
    // Names as they stand in the record, which differ from the C++ fields: ses is stored as
    // "sess", sonAd as "sonAds". A member missing from this list is expected to hold its type's
    // default after a save.
    std::vector<std::string_view> members;
};

// The list is built on the first call and the same vector is returned afterwards.
// FailedSaveKeepsThePreviousFile relies on that, since it works out a file's position by
// subtracting element addresses.
const std::vector<PlayerFile>& playerFiles() {
    static const std::vector<PlayerFile> files = {
        {"credentials",
         saves::kCredentialsFile,
         &RegisterPlayer::SaveKullanıcıAdı,
         &RegisterPlayer::LoadKullanıcıAdı,
         [](Persisted& i, const Persisted& f) {
             i.userNameKayıt = f.userNameKayıt;
             i.userNameSifre = f.userNameSifre;
         },
         {"kullaniciAdi", "sifre"}},
        {"settings",
         saves::kSettingsFile,
         &RegisterPlayer::SaveOtm,
         &RegisterPlayer::LoadOtm,
         [](Persisted& i, const Persisted& f) {
             i.otmGir = f.otmGir;
             i.girişRekLoad = f.girişRekLoad;
             i.ses = f.ses;
             i.mus = f.mus;
         },
         {"otmGirs", "girişRekLods", "sess", "muss"}},
        {"adverts",
         saves::kAdvertsFile,
         &RegisterPlayer::SaveReklam,
         &RegisterPlayer::LoadReklam,
         [](Persisted& i, const Persisted& f) {
             i.bidahaGösterme = f.bidahaGösterme;
             i.bidahaGösterme2 = f.bidahaGösterme2;
             i.PuanlaReklamSayaç = f.PuanlaReklamSayaç;
         },
         {"bidahaGöstermes", "bidahaGöstermes2", "PuanlaReklamSayaçS"}},
        {"last achievement",
         saves::kLastAchievementFile,
         &RegisterPlayer::SaveSonBaşarı,
         &RegisterPlayer::LoadSonBaşarı,
         [](Persisted& i, const Persisted& f) {
             i.sonAd = f.sonAd;
             i.sonBaşarı = f.sonBaşarı;
         },
         {"sonAds", "sonBaşarıs"}},
    };
    return files;
}

class PlayerSaves : public GameSaveFixture {
protected:
    // Each call makes another object with its own component, so two calls within one test give two
    // independent players. They share only what is on disk.
    RegisterPlayer& player() {
        auto& obj = rt().createObject("player");
        obj.setTag("GameController");
        return obj.addComponent<RegisterPlayer>();
    }
};

// Save writes the owned members and defaults elsewhere; a fresh player after a restart gets
// exactly the owned fields back and keeps its own values in all the others.
TEST_F(PlayerSaves, EachFileRoundTripsItsOwnFieldsOnly) {
    for (const auto& f : playerFiles()) {
        SCOPED_TRACE(f.what);
        restart();
        RegisterPlayer& saver = player();
        // Fills the fields of the other files as well. A save that leaked one of them would then
        // show up below as a member that is not at its default.
        write(saver, kValues);
        (saver.*f.save)();

        auto record = recordOf(f.file);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->className, saves::kSaveKull);
        // Has to be an ASSERT: the loop indexes kSaveKullMembers by the position in the record, so
        // the two lengths must agree first.
        ASSERT_EQ(record->members.size(), saves::kSaveKullMembers.size());
        for (std::size_t i = 0; i < record->members.size(); ++i) {
            const auto& m = record->members[i];
            EXPECT_EQ(m.name, saves::kSaveKullMembers[i].name);
            EXPECT_EQ(m.type(), saves::kSaveKullMembers[i].type);
            const bool owned = std::find(f.members.begin(), f.members.end(), m.name) != f.members.end();
            if (!owned) {
                // In the adverts file, for example, "sess" must be the default of its type
                // although the player held -12.5 when it saved.
                EXPECT_EQ(m.value, save::defaultValue(m.type())) << m.name;
            }
        }

        restart();
        RegisterPlayer& loader = player();
        // Different values go in before the load, so a kValues value found afterwards can only
        // have come from the file.
        write(loader, kOther);
        (loader.*f.load)();
        // For the settings file this gives ses = -12.5 from kValues while sonAd stays "Eski ad"
        // from kOther. Floats are compared with ==, so 0.8f has to come back without any rounding.
        Persisted want = kOther;
        f.owned(want, kValues);
        EXPECT_EQ(read(loader), want);
    }
}

// A load copies only its own members even when the file holds values in all 42.
TEST_F(PlayerSaves, LoadIgnoresMembersItDoesNotOwn) {
    Record full = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    // The password is stored in its protected form. A clear one would also be read, but the load
    // would then rewrite the file, which is the subject of ClearPasswordIsReadAndMigrated.
    auto stored = save::KeyStore(keyFolder()).protect(kValues.userNameSifre);
    ASSERT_TRUE(stored.ok());
    save::setMember(full, "kullaniciAdi", str(kValues.userNameKayıt));
    save::setMember(full, "sifre", str(stored.value()));
    save::setMember(full, "otmGirs", kValues.otmGir);
    save::setMember(full, "girişRekLods", std::int32_t{kValues.girişRekLoad});
    save::setMember(full, "sess", kValues.ses);
    save::setMember(full, "muss", kValues.mus);
    save::setMember(full, "bidahaGöstermes", kValues.bidahaGösterme);
    save::setMember(full, "bidahaGöstermes2", kValues.bidahaGösterme2);
    save::setMember(full, "PuanlaReklamSayaçS", std::int32_t{kValues.PuanlaReklamSayaç});
    save::setMember(full, "sonAds", str(kValues.sonAd));
    save::setMember(full, "sonBaşarıs", str(kValues.sonBaşarı));
    for (const auto& f : playerFiles()) {
        SCOPED_TRACE(f.what);
        // The same full record goes under each file name in turn, so the only thing that decides
        // which fields change is the load that is called.
        put(f.file, full);
        RegisterPlayer& p = player();
        write(p, kOther);
        (p.*f.load)();
        Persisted want = kOther;
        f.owned(want, kValues);
        EXPECT_EQ(read(p), want);
    }
}

TEST_F(PlayerSaves, MissingFilesLeaveTheStartingValues) {
    RegisterPlayer& p = player();
    // The snapshot holds what a new player starts with rather than kOther, so the test also holds
    // if those starting values change.
    const Persisted before = read(p);
    for (const auto& f : playerFiles()) (p.*f.load)();
    EXPECT_EQ(read(p), before);
    // A missing file is normal, not worth a line (the one line is the server day, asked with no
    // backend here).
    const auto lines = logs().lines();
    // Looks for the text "Save file" instead of an empty log, because an unrelated line is
    // expected here.
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("Save file") != std::string::npos; }));
}

// Damaged settings files: each reads as missing, is logged once, and stays on disk as it was.
TEST_F(PlayerSaves, CorruptSettingsFileReadsAsMissing) {
    Record good = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    save::setMember(good, "otmGirs", true);
    // The text serves as a landmark: the length prefix case below finds it again in the encoded
    // bytes.
    save::setMember(good, "sonAds", str("abc"));
    auto goodBytes = save::encode(good);
    ASSERT_TRUE(goodBytes.ok());
    const Bytes valid = goodBytes.value();

    auto recordBytes = [](Record r) {
        auto b = save::encode(r);
        return b.ok() ? b.value() : Bytes{};
    };
    // A complete, well-formed record of another class, so only the check of the record type can
    // reject it.
    Record ses = save::makeRecord(saves::kLibraryName, saves::kSes, saves::kSesMembers);
    Record wrongType = good;
    // "sess" normally holds a float. Here the name and position stay right and only the type of
    // the value is wrong.
    for (auto& m : wrongType.members)
        if (m.name == "sess") m.value = std::int32_t{1};
    Record missingMember = good;
    // Drops the last member, leaving a record that is one short but otherwise the same as the good
    // one.
    missingMember.members.pop_back();
    Bytes pastEnd = valid;
    const std::string abc = "abc";
    // The byte in front of the text is its length, 3 for "abc". Raising it to 127 makes the string
    // claim far more than its own text. The ASSERT comes before that write because at - 1 means
    // nothing useful if the text was not found.
    const auto at = std::search(pastEnd.begin(), pastEnd.end(), abc.begin(), abc.end());
    ASSERT_NE(at, pastEnd.end());
    *(at - 1) = 0x7F;  // its length prefix now claims 127 bytes
    // The seed is fixed and the output of mt19937 is laid down by the C++ standard, so the
    // "random" bytes are the same on each run and a failure can be repeated.
    std::mt19937 rng(7);
    Bytes random(400);
    for (auto& b : random) b = static_cast<std::uint8_t>(rng());

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"truncated", Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(valid.size() / 2))},
        {"empty", Bytes{}},
        {"wrong record type", recordBytes(ses)},
        {"member of the wrong type", recordBytes(wrongType)},
        {"member missing", recordBytes(missingMember)},
        {"length prefix past the end", pastEnd},
        {"random bytes", random},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(saves::kSettingsFile, c.bytes);
        // Cleared after the file is in place, so the count below belongs to this case alone.
        logs().clear();
        RegisterPlayer& p = player();
        write(p, kOther);
        p.LoadOtm();
        // Compares the whole player, which also catches a load that copied some members before it
        // met the damage.
        EXPECT_EQ(read(p), kOther);
        EXPECT_EQ(logs().count(std::string(saves::kSettingsFile)), 1u);
        // The damaged file must be neither deleted nor rewritten by the load.
        EXPECT_EQ(bytesOf(saves::kSettingsFile), c.bytes);
    }
}

TEST_F(PlayerSaves, RandomBytesInAnyPlayerFileReadAsMissing) {
    std::mt19937 rng(11);
    for (const auto& f : playerFiles()) {
        SCOPED_TRACE(f.what);
        // Gives 1 to 200 bytes and so never an empty file. One generator runs through the loop, so
        // the files get different junk.
        Bytes junk(1 + rng() % 200);
        for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
        put(f.file, junk);
        logs().clear();
        RegisterPlayer& p = player();
        write(p, kOther);
        (p.*f.load)();
        EXPECT_EQ(read(p), kOther);
        EXPECT_EQ(logs().count(std::string(f.file)), 1u);
    }
}

// A write that fails (here: the disk is full) is logged and keeps the previous file.
TEST_F(PlayerSaves, FailedSaveKeepsThePreviousFile) {
    for (const auto& f : playerFiles()) {
        SCOPED_TRACE(f.what);
        RegisterPlayer& p = player();
        write(p, kOther);
        (p.*f.save)();
        // The first save runs without the limit and provides the file that has to survive. The
        // ASSERT makes sure there is something to preserve, as two empty results would compare
        // equal.
        const Bytes before = bytesOf(f.file);
        ASSERT_FALSE(before.empty());

        // The new values differ from the saved ones, so a save that did get through would change
        // the bytes.
        write(p, kValues);
        logs().clear();
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write returns an error instead and the save can report it.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards.
        rlimit small = saved;
        // In bytes; the test counts on each of the save files being longer than this.
        small.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        (p.*f.save)();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The limit is lifted before the default signal handling returns, and both happen before
        // the checks, so no other output of the test process runs into the limit.
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(bytesOf(f.file), before);
        EXPECT_EQ(read(p), kValues);  // nothing in memory changed
        EXPECT_EQ(logs().count("not written"), 1u);
        // Files from earlier rounds stay in the folder, so the expected count is the position plus
        // one: 1 after credentials, 4 after last achievement. A leftover temporary file would make
        // it one too many.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataFolder()), {}),
                  static_cast<std::ptrdiff_t>(&f - &playerFiles()[0] + 1));  // no temporary file left
    }
}

TEST_F(PlayerSaves, FirstSaveCreatesTheDataFolder) {
    // Removes the folder itself and not just its contents, so the save has to create it before it
    // can write.
    std::filesystem::remove_all(dataFolder());
    RegisterPlayer& p = player();
    write(p, kValues);
    p.SaveOtm();
    ASSERT_TRUE(exists(saves::kSettingsFile));
    RegisterPlayer& q = player();
    q.LoadOtm();
    EXPECT_EQ(q.mus, kValues.mus);
}

// With no data folder configured nothing is written (least of all at the file system root).
TEST_F(PlayerSaves, NoDataFolderMeansNothingWritten) {
    rt().setDataFolder(std::make_unique<engine::FixedDataFolder>(""));
    // Compares the state before and after, so a file that already happens to be at that path does
    // not fail the test.
    const bool wasThere = std::filesystem::exists(saves::kSettingsFile);
    RegisterPlayer& p = player();
    p.SaveOtm();
    EXPECT_EQ(logs().count("not written"), 1u);
    EXPECT_EQ(std::filesystem::exists(saves::kSettingsFile), wasThere);
}

TEST_F(PlayerSaves, PasswordIsStoredProtectedAndReadBack) {
    RegisterPlayer& p = player();
    write(p, kValues);
    p.SaveKullanıcıAdı();
    const Bytes bytes = bytesOf(saves::kCredentialsFile);
    const std::string asText(bytes.begin(), bytes.end());
    // Searches the raw file bytes, so the password would be found in whichever member it ended up.
    EXPECT_EQ(asText.find(kValues.userNameSifre), std::string::npos);
    auto record = recordOf(saves::kCredentialsFile);
    ASSERT_TRUE(record.has_value());
    const auto& sifre = std::get<std::optional<std::string>>(record->find("sifre")->value);
    ASSERT_TRUE(sifre.has_value());
    EXPECT_TRUE(save::KeyStore::isProtected(*sifre));

    // The key lives in the config folder, private, and not among the save files.
    struct stat st {};
    ASSERT_EQ(::stat((keyFolder() + "/save.key").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions; 0600 means read and write for
    // the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Exactly one entry, the credentials file: neither the key nor a temporary file may be left
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataFolder()), {}), 1);

    restart();
    RegisterPlayer& q = player();
    q.LoadKullanıcıAdı();
    EXPECT_EQ(q.userNameKayıt, kValues.userNameKayıt);
    EXPECT_EQ(q.userNameSifre, kValues.userNameSifre);
    const auto lines = logs().lines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(kValues.userNameSifre) != std::string::npos;
    })) << "the password is never logged";
}

// A file from a version that stored the password in the clear: read as it is, then stored
// protected right away.
TEST_F(PlayerSaves, ClearPasswordIsReadAndMigrated) {
    Record old = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    save::setMember(old, "kullaniciAdi", str("eski_oyuncu"));
    save::setMember(old, "sifre", str("açık-parola"));
    put(saves::kCredentialsFile, old);

    RegisterPlayer& p = player();
    // This one call does both halves: it fills the player from the clear text and writes the file
    // again with the password protected.
    p.LoadKullanıcıAdı();
    EXPECT_EQ(p.userNameKayıt, "eski_oyuncu");
    EXPECT_EQ(p.userNameSifre, "açık-parola");
    const Bytes bytes = bytesOf(saves::kCredentialsFile);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("açık-parola"), std::string::npos);
    EXPECT_EQ(logs().count("açık-parola"), 0u);

    // The second load reads the migrated file, which shows that the protected form gives back the
    // same password.
    restart();
    RegisterPlayer& q = player();
    q.LoadKullanıcıAdı();
    EXPECT_EQ(q.userNameSifre, "açık-parola");
}

// Save files copied to another installation (its own key, or none yet) do not give the
// password away: the credentials read as missing there and the copied file stays.
TEST_F(PlayerSaves, CopiedCredentialsDoNotRevealThePassword) {
    RegisterPlayer& p = player();
    write(p, kValues);
    p.SaveKullanıcıAdı();
    const Bytes copied = bytesOf(saves::kCredentialsFile);

    struct Case {
        const char* what;
        // Number handed to install(); each case uses a different one, so neither finds the key
        // that protected the copied file.
        int installation;
        bool hasOwnKey;
    };
    for (const Case& c :
         {Case{"installation with its own key", 1, true}, Case{"installation without a key", 2, false}}) {
        SCOPED_TRACE(c.what);
        install(c.installation);
        if (c.hasOwnKey) {
            // Called for its side effect: protecting any text creates the key of this
            // installation. The result itself is not used.
            ASSERT_TRUE(save::KeyStore(keyFolder()).protect("anything").ok());
        }
        put(saves::kCredentialsFile, copied);
        RegisterPlayer& other = player();
        write(other, kOther);
        other.LoadKullanıcıAdı();
        EXPECT_EQ(other.userNameSifre, kOther.userNameSifre);
        // The user name is not secret, yet it must stay unchanged too: credentials are taken over
        // as a pair or not at all.
        EXPECT_EQ(other.userNameKayıt, kOther.userNameKayıt);
        EXPECT_EQ(logs().count(std::string(saves::kCredentialsFile)), 1u);
        // Unlike a clear password, one that cannot be read must not cause the file to be
        // rewritten, or the copy would be lost.
        EXPECT_EQ(bytesOf(saves::kCredentialsFile), copied);
        EXPECT_EQ(std::filesystem::exists(keyFolder() + "/save.key"), c.hasOwnKey);  // reading creates no key
    }
}

// Without a config folder there is no key: the password is not written at all, in any form.
TEST_F(PlayerSaves, NoKeyStorageMeansNoCredentialsWritten) {
    RegisterPlayer& p = player();
    // Saved while a key is still available, to have an earlier file that the failing save must
    // leave alone.
    write(p, kOther);
    p.SaveKullanıcıAdı();
    const Bytes before = bytesOf(saves::kCredentialsFile);
    const char* home = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once the
    // variable is removed. Both variables go, since HOME is the usual fallback when
    // XDG_CONFIG_HOME is not set.
    const std::string savedHome = home ? home : "";
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    write(p, kValues);
    p.SaveKullanıcıAdı();
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(bytesOf(saves::kCredentialsFile), before);
    EXPECT_EQ(logs().count("not written"), 1u);
}

// When its screen starts the player loads the settings and adverts files before it puts the
// volumes on the sliders, so the sliders show the saved volumes.
TEST_F(PlayerSaves, ScreenStartLoadsSettingsBeforeTheSliders) {
    Record settings = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    save::setMember(settings, "otmGirs", true);
    // 0.25 and 0.5 are exact in binary, so the slider values can be compared with == further down.
    save::setMember(settings, "sess", 0.25f);
    save::setMember(settings, "muss", 0.5f);
    put(saves::kSettingsFile, settings);
    Record adverts = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    save::setMember(adverts, "PuanlaReklamSayaçS", std::int32_t{6});
    put(saves::kAdvertsFile, adverts);

    // Declared outside the screen builder, which fills it by reference when the screen loads; the
    // checks after the load need it.
    engine::Ref<RegisterPlayer> p;
    rt().screens().add("main", [&](engine::Runtime& r) {
        auto& obj = r.createObject("GameController");
        obj.setTag("GameController");
        auto& player = obj.addComponent<RegisterPlayer>();
        // Goes over the addresses of the four slider fields, so that each gets its own slider
        // before the player's start code runs.
        for (auto* field : {&player.sliderSes, &player.sliderMus, &player.sliderSes2, &player.sliderMus2}) {
            auto& slider = r.createObject("slider").addComponent<engine::Slider>();
            *field = slider;
        }
        p = player;
    });
    rt().loadScreen("main");
    engine::TestDriver(rt()).frames(1);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->otmGir);
    EXPECT_EQ(p->PuanlaReklamSayaç, 6);
    // Each volume feeds two sliders: "sess" both sliderSes and sliderSes2, "muss" the other two.
    // Volumes put on the sliders before the load would show the starting values here.
    EXPECT_EQ(p->sliderSes->value(), 0.25f);
    EXPECT_EQ(p->sliderMus->value(), 0.5f);
    EXPECT_EQ(p->sliderSes2->value(), 0.25f);
    EXPECT_EQ(p->sliderMus2->value(), 0.5f);
}

}  // namespace
