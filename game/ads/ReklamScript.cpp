/*
 * Keeps one interstitial service alive across scenes and an advert requested ahead of need. The
 * first instance to wake loads an interstitial, and closing it loads the next. A show request
 * displays a loaded advert at once, or leaves a routine polling each frame until one loads or the
 * wait runs out.
 */
#include "game/ads/ReklamScript.hpp"

#include "engine/Runtime.hpp"

void ReklamScript::awake() {
    if (instance && instance.get() != this) {
        destroy(gameObject().ref());  // the first service stays the one
        return;
    }
    instance = engine::Ref<ReklamScript>(this);
    dontDestroyOnLoad(gameObject().ref());
}

void ReklamScript::start() {
    if (instance.get() == this) InterstitialReklamYukle();
}

void ReklamScript::onDestroy() {
    if (interstitialReklam) interstitialReklam->destroy();
    interstitialReklam.reset();
}

void ReklamScript::InterstitialReklamYukle() {
    if (interstitialID.empty()) return;
    if (interstitialReklam) interstitialReklam->destroy();
    interstitialReklam = ads::client().createInterstitial(interstitialID);
    // Holds a Ref instead of a bare this, so a close reported after the component is gone does
    // nothing.
    interstitialReklam->addClosedListener([self = engine::Ref<ReklamScript>(this)] {
        if (self) self->InterstitialReklamYukle();
    });
    interstitialReklam->load();
    interstitialIstekTimeoutZamani = runtime().realTime() + kRequestSeconds;
}

bool ReklamScript::InterstitialHazirMi() {
    ReklamScript* s = instance.get();
    return s != nullptr && s->interstitialReklam && s->interstitialReklam->isLoaded();
}

void ReklamScript::InterstitialReklamAl() {
    ReklamScript* s = instance.get();
    if (s == nullptr || InterstitialHazirMi()) return;
    s->InterstitialReklamYukle();
}

void ReklamScript::InsterstitialGoster() {
    ReklamScript* s = instance.get();
    if (s == nullptr) return;
    if (!s->interstitialReklam) s->InterstitialReklamYukle();
    // A new request replaces the earlier wait, so two routines never compete to show the same
    // advert.
    if (s->showing_.valid()) {
        s->stopRoutine(s->showing_);
        s->showing_ = {};
    }
    if (InterstitialHazirMi()) {
        s->interstitialReklam->show();
        return;
    }
    // A request still within its time is left running, since loading again would destroy it.
    if (s->interstitialIstekTimeoutZamani <= s->runtime().realTime()) s->InterstitialReklamYukle();  // timed out
    s->showing_ = s->startRoutine(s->showWhenLoaded());
}

engine::Routine ReklamScript::showWhenLoaded() {
    const double istekTimeoutAni = runtime().realTime() + kShowWaitSeconds;
    for (;;) {
        // Loading is tested before the deadline, so an advert that becomes ready on the last frame
        // still shows.
        if (interstitialReklam && interstitialReklam->isLoaded()) {
            interstitialReklam->show();
            co_return;
        }
        if (runtime().realTime() > istekTimeoutAni) co_return;  // given up: nothing shown
        co_await nextFrame();
    }
}
