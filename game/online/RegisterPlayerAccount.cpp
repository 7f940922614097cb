// RegisterPlayer: the play button with automatic sign-in, the sign-up and sign-in forms and their
// warnings. Every success sends "c" with 0, marks the connection signed in and starts the session
// (Yenioyun). A request that cannot reach the server (no connection, no answer in time) opens the
// offline choice saying so, with practice; every other error shows the form's warning.

#include <string>

#include "engine/Runtime.hpp"
#include "game/Widgets.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/online/Warnings.hpp"
#include "game/online/kayitPanelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"

namespace {

using online::Warning;

using widgets::show;

std::string textOf(const engine::Ref<engine::InputField>& field) { return field ? field->text : std::string(); }

// The client's own codes: the server was not reached or did not answer.
bool unreachable(const std::string& errorCode) {
    return errorCode == backend::kErrorDisconnected || errorCode == backend::kErrorTimeout;
}

}  // namespace

// [SECTION] warnings and panels

void RegisterPlayer::baglaniyor() { show(baglanPanel, true); }

void RegisterPlayer::otmGiriş() {
    otmGir = !otmGir;
    show(checkmark, otmGir);
    SaveOtm();
}

namespace {

// Showing a warning: its text in the screen's language, the panel shown. The panel's opening
// clip also brings it back from the end of its closing one.
void showWarning(RegisterPlayer& p, Warning w) {
    if (p.uyarıText) p.uyarıText->text = online::warningText(p.runtime(), w, p.sceneNo);
    show(p.uyarı, true);
    if (p.uyarı) p.uyarı->play("AçılButon");
}

}  // namespace

// [SECTION] play button and automatic sign-in

void RegisterPlayer::GirişButton() {
    if (!bidahaGösterme2) {
        bidahaGösterme2 = true;
        SaveReklam();
    }
    if (otmGir) {
        LoadKullanıcıAdı();
        // Nothing stored yet (a new installation): the forms, as without automatic sign-in,
        // rather than a sign-in that can only fail.
        if (!userNameKayıt.empty() && !userNameSifre.empty()) {
            baglaniyor();
            show(anaPanel, false);
            const std::string name = userNameKayıt, password = userNameSifre;
            gsmanager::request(
                backend::AuthenticationRequest{{name, password}},
                [this, name, password](const backend::AuthenticationResponse& r) {
                    if (r.hasErrors) return signInFailed(r.errorCode, true);
                    log("Player Authenticated...");
                    gsmanager::event("c").intAttr("p", 0).send(
                        [this](const gsmanager::Reply& c) {
                            log(c.error ? "Error Posting Score..." : "Score Posted Successfully...");
                        },
                        this);
                    gsmanager::setSignedInUserId(r.userId);
                    signedIn(name, password, false, false);
                },
                this);
            return;
        }
    }
    show(anaPanel, false);
    show(kayıtPanel, true);
}

void RegisterPlayer::signInFailed(const std::string& errorCode, bool automatic) {
    show(baglanPanel, false);
    if (unreachable(errorCode) && signInPanels) {
        signInPanels->showUnreachable();
        return;
    }
    if (automatic) {
        show(anaPanel, true);
        if (anaPanel) anaPanel->play("Sağİç");
    }
    showWarning(*this, Warning::kLoginFailed);
}

// The account in use from now on; the session starts.
void RegisterPlayer::signedIn(const std::string& userName, const std::string& password, bool newAccount,
                              bool saveCredentials) {
    userNameKayıt = userName;
    userNameSifre = password;
    if (saveCredentials) SaveKullanıcıAdı();
    show(kayıtPanel, false);
    if (newAccount) baglaniyor();
    yeniOyuncu = newAccount;
    gsmanager::setSignedIn(userName);
    Yenioyun();
}

// [SECTION] sign-up form

void RegisterPlayer::RegisterPlayerButton() {
    const std::string name = textOf(userNameInput), password = textOf(passwordInput);
    if (online::utf16Length(name) > online::kMaxUserNameUnits) return showWarning(*this, Warning::kTooLong);
    // The country is the name other players see: without it there is no sign-up.
    if (name.empty() || password.empty() || textOf(displayNameInput).empty())
        return showWarning(*this, Warning::kMissingField);
    if (password.size() < online::kMinPasswordBytes) return showWarning(*this, Warning::kPasswordTooShort);
    // The connecting panel shows while the request is out too (up to the client's time-out), and
    // the reply uses what was sent, not what the form holds by then.
    baglaniyor();
    gsmanager::request(
        backend::RegistrationRequest{{name, textOf(displayNameInput), password}},
        [this, name, password](const backend::RegistrationResponse& r) {
            if (r.hasErrors) {
                show(baglanPanel, false);
                if (unreachable(r.errorCode) && signInPanels) return signInPanels->showUnreachable();
                return showWarning(*this, Warning::kRegistrationFailed);
            }
            log("Player Registered…");
            gsmanager::event("c").intAttr("p", 0).send({}, this);
            gsmanager::setSignedInUserId(r.userId);
            signedIn(name, password, true, true);
        },
        this);
}

// [SECTION] sign-in form

void RegisterPlayer::AuthorizePlayerButton() {
    const std::string name = textOf(userNameInput2), password = textOf(passwordInput2);
    if (name.empty() || password.empty()) {
        show(baglanPanel, false);
        showWarning(*this, Warning::kLoginFailed);
        return;
    }
    baglaniyor();
    show(anaPanel, false);
    gsmanager::request(
        backend::AuthenticationRequest{{name, password}},
        [this, name, password](const backend::AuthenticationResponse& r) {
            if (r.hasErrors) return signInFailed(r.errorCode, false);
            log("Player Authenticated...");
            gsmanager::event("c").intAttr("p", 0).send({}, this);
            gsmanager::setSignedInUserId(r.userId);
            signedIn(name, password, false, true);
        },
        this);
}
