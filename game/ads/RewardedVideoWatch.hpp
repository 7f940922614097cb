#pragma once
// What a screen does after a rewarded video one of its controls asked for. The lives are the
// player component's reward, whichever control asked (RegisterPlayer::OyuncuyuOdullendir); this
// is the rest: a second chance, doubled stars, the daily video's stamp, a line for the player.
//
//   watch->watch([V] { V->Click2Şans(); },
//                {.watched = [...] { ... }, .skipped = [...] { ... }, .unavailable = [...] { ... }});
//
// It listens to the process's one rewarded video from its start until it goes away, after the
// player component (which starts first on every screen), so the lives are in when `watched` runs.
// A press that finds no video loaded asks for the next one, so a load that failed does not leave
// the video buttons dead until the next screen.
#include <functional>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "platform/ads/Advertising.hpp"

class RegisterPlayer;

class RewardedVideoWatch : public engine::Component {
public:
    struct Outcome {
        std::function<void()> watched;      // watched to the end: the reward came
        std::function<void()> skipped;      // closed before the end: no reward
        std::function<void()> unavailable;  // no video was loaded: nothing was shown
    };

    void start() override;
    void onDestroy() override;

    // Asks for the video through `ask` (a button's operation) when one is loaded; then one of
    // the outcomes follows. A video asked for again before the last one closed replaces its outcome.
    void watch(const std::function<void()>& ask, Outcome outcome);
    [[nodiscard]] bool waiting() const { return waiting_; }

private:
    engine::Ref<RegisterPlayer> player_;  // "GameController"
    Outcome pending_;
    bool waiting_{false};
    bool rewarded_{false};
    bool subscribed_{false};
    ads::ListenerId closedId_{0};
    ads::ListenerId rewardedId_{0};
};
