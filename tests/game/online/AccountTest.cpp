// Sign-up, sign-in and automatic sign-in on the main screen: the play button, the forms and
// their warnings, the switches and the sign-up screen's navigation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/Warnings.hpp"
#include "game/online/ilkOtoGiris.hpp"
#include "game/online/kayitPanelManager.hpp"
#include "game/screens/SignUpPanel.hpp"
#include "tests/game/online/OnlineFixture.hpp"

namespace online_test {
namespace {

using backend::RequestKind;
using online::Warning;

// Plays the main screen as a player would, against a backend that answers nothing until the test
// does. A test presses objects by name, picks the resulting request out of the unanswered ones,
// answers or fails it, and runs one frame so that the screen takes the reply in. Panels, warnings,
// logs and save files are then compared with what that reply should cause. The account travels
// between the input fields, the player object and the credentials file, so several tests empty or
// change one of these to show which one is really read.
const char* kFormsLanguages[] = {"tr", "en", "es"};

// A signed-up account stored on this installation, automatic sign-in on.
void storeAccount(Online& o, const std::string& name, const std::string& password) {
    o.p.userNameKayıt = name;
    o.p.userNameSifre = password;
    o.p.SaveKullanıcıAdı();
    // Emptied after the save, so a sign-in that sends this name must have loaded it. Left filled,
    // the fields would let the checks pass without any load.
    o.p.userNameKayıt.clear();
    o.p.userNameSifre.clear();
    // Set in memory only; the settings file is not touched here.
    o.p.otmGir = true;
}

// The forms as a player opens them from the start panel (nothing stored: the play button opens
// the start buttons).
void openSignUp(Online& o) {
    o.s.press("oyunaGir");
    o.s.press("kayıtButon");
}
void openSignIn(Online& o) {
    o.s.press("oyunaGir");
    o.s.press("girişButon");
}

// Writes to the sign-up form's inputs only; the sign-in form has its own pair, userNameInput2 and
// passwordInput2. The country goes into the display name, which is the field the registration
// request carries it in.
void fillSignUp(Online& o, const std::string& name, const std::string& password, const std::string& country = "") {
    o.p.userNameInput->text = name;
    o.p.passwordInput->text = password;
    o.p.displayNameInput->text = country;
}

// ---- play button --------------------------------------------------------------------------------

TEST(PlayButton, WithoutAutomaticSignInOpensTheFormsAndSendsNothing) {
    Online o;
    // The screen asks for the day and the version as it opens. Unless these are answered first,
    // they would still be in the unanswered list that the last check expects to be empty.
    o.answerOpening();
    o.p.otmGir = false;
    o.s.press("oyunaGir");
    EXPECT_FALSE(o.shown("anaPanel"));
    EXPECT_TRUE(o.shown("kayıtPanel"));
    EXPECT_TRUE(o.shown("ana")) << "the start buttons";
    EXPECT_TRUE(o.fake.unanswered().empty());
}

TEST(PlayButton, TheFirstPressAloneWritesTheAdvertsFile) {
    Online o;
    o.p.otmGir = false;
    ASSERT_FALSE(o.fileExists(saves::kAdvertsFile));
    o.s.press("oyunaGir");
    EXPECT_TRUE(o.p.bidahaGösterme2);
    EXPECT_TRUE(o.fileExists(saves::kAdvertsFile));
    // Only with the file gone can the second press show anything: a press that wrote it again
    // would bring it back.
    std::filesystem::remove(o.s.dataFolder.path() + std::string(saves::kAdvertsFile));
    // Returns from the start buttons to the start panel, where the play button can be pressed
    // again.
    o.s.press("mainPanel/kayıtPanel/ana/back");
    o.s.press("oyunaGir");
    EXPECT_FALSE(o.fileExists(saves::kAdvertsFile)) << "later presses do not write it";
}

// A new installation has no credentials: with automatic sign-in on, the forms open instead of a
// sign-in that can only fail.
TEST(PlayButton, AutomaticSignInWithNothingStoredOpensTheForms) {
    Online o;
    o.answerOpening();
    ASSERT_TRUE(o.p.otmGir) << "on until the player turns it off";
    o.s.press("oyunaGir");
    EXPECT_TRUE(o.shown("kayıtPanel"));
    EXPECT_FALSE(o.shown("baglanPanel"));
    EXPECT_TRUE(o.open(RequestKind::kAuthenticate).empty());
}

TEST(PlayButton, AutomaticSignInUsesTheStoredAccountAndStartsTheSession) {
    Online o;
    o.answerOpening();
    storeAccount(o, "gökçe", "parola-1");
    // Taken after the account is stored and before the press, so a write made during the sign-in
    // would show as a changed time.
    const auto storedBefore = std::filesystem::last_write_time(o.s.dataFolder.path() + "/tamrevoska.gd");
    o.s.press("oyunaGir");
    EXPECT_TRUE(o.shown("baglanPanel"));
    EXPECT_FALSE(o.shown("anaPanel"));
    const auto auth = o.open(RequestKind::kAuthenticate);
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0]->as<backend::AuthenticationRequest>()->userName, "gökçe");
    EXPECT_EQ(auth[0]->as<backend::AuthenticationRequest>()->password, "parola-1");

    // Raised on purpose: the false expected below then has to come from the sign-in reply and not
    // from the value the field started with.
    o.p.yeniOyuncu = true;
    o.succeed(auth[0]);
    o.s.drive.frames(1);
    EXPECT_TRUE(o.s.logs->contains("Player Authenticated..."));
    EXPECT_FALSE(o.p.yeniOyuncu);
    EXPECT_EQ(gsmanager::signedIn(), "gökçe");
    const auto* c = o.openEvent("c");
    ASSERT_NE(c, nullptr);
    // std::get throws if the attribute holds another type, so this pins the 32-bit integer as well
    // as the zero.
    EXPECT_EQ(std::get<std::int32_t>(c->attribute("p")->value), 0);
    EXPECT_EQ(o.open(RequestKind::kAccountDetails).size(), 1u);
    // The vectors are compared in order, so the five queries must also go out in this sequence,
    // one board leading each.
    EXPECT_EQ(o.openBoards(), (std::vector<std::string>{"bp", "levelLed", "dp", "5soru", "300sn"}));
    EXPECT_EQ(std::filesystem::last_write_time(o.s.dataFolder.path() + "/tamrevoska.gd"), storedBefore)
        << "the credentials are not written again";

    // Fails this one event while the downloads are still open; its error must reach the log on its
    // own.
    o.fake.fail(c->id);
    o.s.drive.frames(1);
    EXPECT_TRUE(o.s.logs->contains("Error Posting Score..."));
}

TEST(PlayButton, AFailedAutomaticSignInBringsTheStartPanelBackWithTheWarning) {
    for (int scene = 0; scene < 3; ++scene) {
        SCOPED_TRACE(kFormsLanguages[scene]);
        Online o(atStart(scene));
        o.answerOpening();
        storeAccount(o, "gökçe", "parola-1");
        o.s.press("oyunaGir");
        o.fake.fail(o.open(RequestKind::kAuthenticate).at(0)->id, "invalid_credentials");
        o.s.drive.frames(1);
        EXPECT_FALSE(o.shown("baglanPanel"));
        EXPECT_TRUE(o.shown("anaPanel"));
        EXPECT_EQ(o.s.clip("anaPanel"), "Sağİç");
        EXPECT_TRUE(o.shown("uyarı"));
        EXPECT_EQ(o.s.text("uyarıText"), online::warningText(o.s.rt, Warning::kLoginFailed, scene));
        EXPECT_TRUE(gsmanager::signedIn().empty());
    }
}

// No connection or no answer: the offline choice says that the server cannot be reached and
// offers practice; no warning about a user name or password.
TEST(PlayButton, AnUnreachableServerOpensTheOfflineChoice) {
    // Neither code says anything about the account, so the screen must leave the path that
    // "invalid_credentials" takes in the test above.
    for (const char* code : {"disconnected", "timeout"}) {
        SCOPED_TRACE(code);
        Online o;
        o.answerOpening();
        storeAccount(o, "gökçe", "parola-1");
        o.s.press("oyunaGir");
        o.fake.fail(o.open(RequestKind::kAuthenticate).at(0)->id, code);
        o.s.drive.frames(1);
        EXPECT_FALSE(o.shown("baglanPanel"));
        EXPECT_TRUE(o.shown("çevrimdışı"));
        EXPECT_TRUE(o.shown("unreachable"));
        EXPECT_FALSE(o.shown("uyarı"));
        o.s.press("çdBaşla");
        EXPECT_TRUE(o.shown("çdPanel")) << "practice without the server";
        EXPECT_FALSE(o.shown("mainPanel"));
    }
}

// ---- sign-up form -------------------------------------------------------------------------------

TEST(SignUp, TheChecksComeInOrderAndCountUtf16Units) {
    struct Case {
        const char* name;
        std::string user, password, country;
        std::optional<Warning> warning;  // none: the request goes out
    };
    const Case cases[] = {
        {"ten letters pass", "abcdefghij", "pw-12345", "Türkiye", std::nullopt},
        {"eleven are too long", "abcdefghijk", "pw-12345", "Türkiye", Warning::kTooLong},
        {"too long comes before missing", "abcdefghijk", "", "", Warning::kTooLong},
        {"ten Turkish letters pass", "ğüşıöçĞÜŞİ", "pw-12345", "Azərbaycan", std::nullopt},
        {"an emoji counts two", "abcdefghi😀", "pw-12345", "Türkiye", Warning::kTooLong},
        {"eight and an emoji are ten", "abcdefgh😀", "pw-12345", "Türkiye", std::nullopt},
        {"no password", "ayşe", "", "Türkiye", Warning::kMissingField},
        {"no user name", "", "pw-12345", "Türkiye", Warning::kMissingField},
        // The warning names the country: it stops the sign-up (no blank name on the boards).
        {"no country", "ayşe", "pw-12345", "", Warning::kMissingField},
        {"missing comes before short", "ayşe", "pw", "", Warning::kMissingField},
        {"seven bytes are too short", "ayşe", "pw-1234", "Türkiye", Warning::kPasswordTooShort},
        {"eight bytes pass", "ayşe", "şifre-12", "Türkiye", std::nullopt},
    };
    for (int scene = 0; scene < 3; ++scene)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kFormsLanguages[scene]) + ": " + c.name);
            Online o(atStart(scene));
            openSignUp(o);
            fillSignUp(o, c.user, c.password, c.country);
            o.s.press("kayıtButton");
            const auto sent = o.open(RequestKind::kRegister);
            if (c.warning) {
                EXPECT_TRUE(sent.empty());
                EXPECT_TRUE(o.shown("uyarı"));
                EXPECT_EQ(o.s.text("uyarıText"), online::warningText(o.s.rt, *c.warning, scene));
            } else {
                ASSERT_EQ(sent.size(), 1u);
                const auto* r = sent[0]->as<backend::RegistrationRequest>();
                EXPECT_EQ(r->userName, c.user);
                EXPECT_EQ(r->password, c.password);
                EXPECT_EQ(r->displayName, c.country);
                EXPECT_FALSE(o.shown("uyarı"));
            }
        }
}

// The warnings' texts as the players read them, each in its three languages (a change to the
// table is a change players see).
TEST(SignUp, TheWarningsTexts) {
    struct Case {
        Warning warning;
        const char *tr, *en, *es;
    };
    const Case cases[] = {
        {Warning::kTooLong, "Kullanıcı adınız çok uzun, 10 harften daha kısa bir ad belirleyip tekrar deneyin...",
         "Username is too long, please enter a username that has less than 10 characters...",
         "El nombre de usuario es demasiado largo, ingrese un nombre de usuario que tenga menos de 10 caracteres ..."},
        {Warning::kMissingField,
         "Kullanıcı adı, şifre veya ülke seçimi eksik! Lütfen bir kullanıcı adı ve şifre girin, ülkenizi seçin ve "
         "tekrar deneyiniz...",
         "Missing username,password or country selection! Please enter a valid username and password, select your "
         "country and try again...",
         "Falta nombre de usuario, contraseña o selección de país! Ingrese un nombre de usuario y contraseña válidos, "
         "seleccione su país e intente nuevamente ..."},
        {Warning::kRegistrationFailed,
         "Kayıt yapılamadı. Nedeni internet bağlantınız veya almaya çalıştığınız kullanıcı adının alınmış olması "
         "olabilir. İnternetinizi kontrol edip farklı bir kullanıcı adı ile tekrar deneyin...",
         "Registration failed! The username may taken before by someone else or there may be a problem on your "
         "connection. Check your connection and try with different username...",
         "¡Registro fallido! El nombre de usuario puede ser tomado antes por otra persona o puede haber un problema "
         "en su conexión. Comprueba tu conexión y prueba con otro nombre de usuario ..."},
        {Warning::kLoginFailed,
         "Giriş yapılamadı! Kullanıcı adı ve şifrenizi doğru yazdığınızdan veya internet bağlantınızda sorun "
         "olmadığından emin olduktan sonra tekrar deneyiniz...",
         "Login failed! Try again after checking your username, password and internet connection...",
         "¡Error de inicio de sesion! Vuelve a intentarlo después de comprobar tu nombre de usuario, contraseña y "
         "conexión a Internet ..."},
        {Warning::kPasswordTooShort, "Şifreniz çok kısa, en az 8 karakterlik bir şifre belirleyip tekrar deneyin...",
         "Password is too short, please enter a password of at least 8 characters...",
         "La contraseña es demasiado corta, ingrese una contraseña de al menos 8 caracteres ..."},
    };
    engine::Runtime rt;  // the shipped catalogs
    test::putShippedCatalogs(rt.setTextResources(std::make_unique<engine::MemoryTextResources>()));
    for (const auto& c : cases) {
        EXPECT_EQ(online::warningText(rt, c.warning, 0), c.tr);
        EXPECT_EQ(online::warningText(rt, c.warning, 1), c.en);
        EXPECT_EQ(online::warningText(rt, c.warning, 2), c.es);
    }
}

TEST(SignUp, AFailedRegistrationWarnsAndKeepsTheFormOpen) {
    Online o(atStart(1));
    openSignUp(o);
    fillSignUp(o, "ayşe", "pw-12345", "España");
    o.s.press("kayıtButton");
    EXPECT_TRUE(o.shown("baglanPanel")) << "while the request is out";
    o.fake.fail(o.open(RequestKind::kRegister).at(0)->id, "name_taken");
    o.s.drive.frames(1);
    EXPECT_FALSE(o.shown("baglanPanel"));
    EXPECT_TRUE(o.shown("kayıt"));
    EXPECT_EQ(o.s.text("uyarıText"), online::warningText(o.s.rt, Warning::kRegistrationFailed, 1));
}

TEST(SignUp, ASuccessfulRegistrationSignsInStoresTheAccountAndOpensTheGamePanel) {
    Online o;
    o.answerOpening();
    openSignUp(o);
    fillSignUp(o, "ayşe", "gizli-100", "Türkiye");
    o.s.press("kayıtButton");
    const auto* reg = o.open(RequestKind::kRegister).at(0);
    o.p.userNameInput->text = "başka";  // typed after the request went out
    o.succeed(reg);
    o.s.drive.frames(1);
    EXPECT_TRUE(o.s.logs->contains("Player Registered…"));
    EXPECT_EQ(o.p.userNameKayıt, "ayşe");
    EXPECT_EQ(o.p.userNameSifre, "gizli-100");
    EXPECT_TRUE(o.p.yeniOyuncu);
    EXPECT_TRUE(o.fileExists(saves::kCredentialsFile));
    EXPECT_NE(o.openEvent("c"), nullptr);
    // A new account downloads its wallet only: the game panel opens and the player is reported online.
    EXPECT_EQ(o.open(RequestKind::kAccountDetails).size(), 1u);
    EXPECT_TRUE(o.openBoards().empty());
    EXPECT_TRUE(o.shown("menu"));
    EXPECT_FALSE(o.shown("mainPanel"));
    const auto* online = o.openEvent("onlinePlayers");
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(std::get<std::int32_t>(online->attribute("online")->value), 1);

    // The next start of the game reads the account back.
    RegisterPlayer& again = *o.s.player;
    again.userNameKayıt.clear();
    again.userNameSifre.clear();
    again.LoadKullanıcıAdı();
    EXPECT_EQ(again.userNameKayıt, "ayşe");
    EXPECT_EQ(again.userNameSifre, "gizli-100");
}

TEST(SignUp, TheCountryChoiceFillsTheDisplayNameRoundTheList) {
    Online o;
    openSignUp(o);
    EXPECT_EQ(o.p.displayNameInput->text, "");
    // From no choice the first step lands on index 0. One step back wraps to kCountryCount - 1,
    // and the next step forward wraps to 0 again.
    o.s.press("nextCountry");
    EXPECT_EQ(o.p.displayNameInput->text, screens::kCountries[0]);
    o.s.press("previousCountry");
    EXPECT_EQ(o.p.displayNameInput->text, screens::kCountries[screens::kCountryCount - 1]);
    o.s.press("nextCountry");
    EXPECT_EQ(o.p.displayNameInput->text, screens::kCountries[0]);
    EXPECT_FALSE(o.p.displayNameInput->interactable) << "chosen, not typed";
}

// ---- sign-in form -------------------------------------------------------------------------------

TEST(SignIn, AnEmptyEntrySendsNothingAndWarns) {
    for (const auto& [user, password] : {std::pair{"", "pw"}, std::pair{"ayşe", ""}}) {
        SCOPED_TRACE(std::string(user) + "/" + password);
        Online o(atStart(2));
        openSignIn(o);
        o.p.userNameInput2->text = user;
        o.p.passwordInput2->text = password;
        o.s.press("İlkGiriş");
        EXPECT_TRUE(o.open(RequestKind::kAuthenticate).empty());
        EXPECT_EQ(o.s.text("uyarıText"), online::warningText(o.s.rt, Warning::kLoginFailed, 2));
        EXPECT_FALSE(o.shown("baglanPanel"));
    }
}

TEST(SignIn, AWrongPasswordWarnsAndTheStartPanelStaysHidden) {
    Online o;
    openSignIn(o);
    o.p.userNameInput2->text = "ayşe";
    o.p.passwordInput2->text = "yanlış";
    o.s.press("İlkGiriş");
    EXPECT_TRUE(o.shown("baglanPanel"));
    o.fake.fail(o.open(RequestKind::kAuthenticate).at(0)->id, "invalid_credentials");
    o.s.drive.frames(1);
    EXPECT_FALSE(o.shown("baglanPanel"));
    EXPECT_FALSE(o.shown("anaPanel"));
    EXPECT_TRUE(o.shown("giriş"));
    EXPECT_EQ(o.s.text("uyarıText"), online::warningText(o.s.rt, Warning::kLoginFailed, 0));
    EXPECT_FALSE(o.fileExists(saves::kCredentialsFile));
}

TEST(SignIn, ASuccessfulSignInStoresTheAccountAndDownloadsTheProfile) {
    Online o;
    o.answerOpening();
    openSignIn(o);
    o.p.userNameInput2->text = "ayşe";
    o.p.passwordInput2->text = "gizli-1";
    o.p.yeniOyuncu = true;
    o.s.press("İlkGiriş");
    o.succeed(o.open(RequestKind::kAuthenticate).at(0));
    o.s.drive.frames(1);
    EXPECT_FALSE(o.p.yeniOyuncu);
    EXPECT_FALSE(o.shown("kayıtPanel"));
    // Typed credentials are written once the server accepts them, unlike the automatic sign-in,
    // which leaves the file as it was.
    EXPECT_TRUE(o.fileExists(saves::kCredentialsFile));
    EXPECT_EQ(o.p.userNameKayıt, "ayşe");
    EXPECT_EQ(o.open(RequestKind::kAccountDetails).size(), 1u);
    EXPECT_EQ(o.openBoards().size(), 5u);
}

// ---- switches and navigation ----------------------------------------------------------------------

TEST(AutoSignInSwitches, EachFlipsTheSettingAndSavesIt) {
    Online o;
    // Gives an empty optional when the file cannot be loaded. That equals neither true nor false,
    // so a switch that never saved fails both comparisons.
    const auto saved = [&] {  // the settings file as the next start reads it
        auto r = saves::load(*o.s.player, saves::kSettingsFile, saves::kSaveKull, saves::kSaveKullMembers);
        return r ? std::optional<bool>(saves::flag(*r, "otmGirs")) : std::nullopt;
    };
    o.s.drive.frames(1);
    // Every switch flips one shared field, so the start value decides all that follows: true here,
    // false after the sign-up form, true after the sign-in form, false after the start panel.
    ASSERT_TRUE(o.p.otmGir);
    EXPECT_TRUE(o.s.obj("checkmark")->activeSelf());

    openSignUp(o);
    o.s.press("otmGirişManager");  // sign-up form: the player's switch with its tick
    EXPECT_FALSE(o.p.otmGir);
    // Checked with no frame in between: this switch sets its tick itself during the press.
    EXPECT_FALSE(o.s.obj("checkmark")->activeSelf());
    EXPECT_EQ(saved(), false);

    // Several panels have a child called "back", so the path says which one is meant.
    o.s.press("mainPanel/kayıtPanel/kayıt/back");
    openSignIn(o);
    // The setting was changed on the other form; this tick catches up only when a frame runs.
    o.s.drive.frames(1);
    ASSERT_FALSE(o.s.obj("tik")->activeSelf());
    o.s.press("OtmGiriş");  // sign-in form: flips, the tick is left to its manager's frame
    EXPECT_TRUE(o.p.otmGir);
    EXPECT_FALSE(o.s.obj("tik")->activeSelf());
    o.s.drive.frames(1);
    EXPECT_TRUE(o.s.obj("tik")->activeSelf());
    EXPECT_EQ(saved(), true);

    // The start panel's line: "on" with its off button pressable, "off" with it greyed.
    o.s.press("mainPanel/kayıtPanel/giriş/back");
    // The line on the start panel follows the setting by frame too, so it is read only after one
    // has run.
    o.s.drive.frames(1);
    EXPECT_TRUE(o.shown("t2"));
    EXPECT_FALSE(o.shown("mainPanel/anaPanel/otoGiriş/t1"));
    EXPECT_TRUE(o.s.pressable("b1"));
    o.s.press("b1");
    o.s.drive.frames(1);
    EXPECT_FALSE(o.p.otmGir);
    EXPECT_EQ(saved(), false);
    EXPECT_TRUE(o.shown("mainPanel/anaPanel/otoGiriş/t1"));
    EXPECT_FALSE(o.shown("t2"));
    EXPECT_FALSE(o.s.pressable("b1"));
}

TEST(SignUpScreen, TheWarningClosesWithItsClipHalfASecondLater) {
    Online o;
    openSignUp(o);
    fillSignUp(o, "", "", "");
    o.s.press("kayıtButton");
    ASSERT_TRUE(o.shown("uyarı"));
    o.s.press("uyarı/card/close");
    EXPECT_EQ(o.s.clip("uyarı"), "Kapan");
    // The two steps bracket the half second: 0.48 is just short of it and 0.48 + 0.04 = 0.52 just
    // past, which leaves room for the length of a frame.
    o.s.drive.advance(0.48);
    EXPECT_TRUE(o.shown("uyarı"));
    o.s.drive.advance(0.04);
    EXPECT_FALSE(o.shown("uyarı"));
}

TEST(SignUpScreen, OfflinePracticeAndBack) {
    Online o;
    o.s.press("oyunaGir");
    // Opens the same offline panel that a failed connection does; only the "unreachable" notice
    // tells the two apart.
    o.s.press("cButton");
    EXPECT_TRUE(o.shown("çevrimdışı"));
    EXPECT_FALSE(o.shown("unreachable")) << "chosen, not forced";
    o.s.press("çdBaşla");
    EXPECT_FALSE(o.shown("mainPanel"));
    EXPECT_TRUE(o.shown("çdPanel"));
    // Back from practice without a session: the start buttons, not the game panel.
    o.s.press("çdPanel/back");
    EXPECT_FALSE(o.shown("çdPanel"));
    EXPECT_TRUE(o.shown("kayıtPanel"));
    EXPECT_TRUE(o.shown("ana"));
    EXPECT_FALSE(o.shown("anaPanel"));
    EXPECT_FALSE(o.shown("menu"));
    // A second step back leaves the forms for the start panel, so practice without a session ends
    // where it began.
    o.s.press("mainPanel/kayıtPanel/ana/back");
    EXPECT_TRUE(o.shown("anaPanel"));
    EXPECT_FALSE(o.shown("kayıtPanel"));
}

}  // namespace
}  // namespace online_test
