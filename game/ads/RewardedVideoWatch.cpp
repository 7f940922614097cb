#include "game/ads/RewardedVideoWatch.hpp"

#include <utility>

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void RewardedVideoWatch::start() {
    player_ = findWithTag("GameController")->getComponent<RegisterPlayer>();
    auto& video = ads::client().rewardedVideo();
    rewardedId_ = video.addRewardedListener([this](const ads::Reward&) {
        if (!waiting_) return;
        rewarded_ = true;
        if (pending_.watched) pending_.watched();
    });
    closedId_ = video.addClosedListener([this] {
        if (!waiting_) return;
        waiting_ = false;
        Outcome done = std::exchange(pending_, {});
        if (!rewarded_ && done.skipped) done.skipped();
    });
    subscribed_ = true;
}

void RewardedVideoWatch::onDestroy() {
    if (!subscribed_) return;
    auto& video = ads::client().rewardedVideo();
    video.removeListener(rewardedId_);
    video.removeListener(closedId_);
    subscribed_ = false;
}

void RewardedVideoWatch::watch(const std::function<void()>& ask, Outcome outcome) {
    if (!ads::client().rewardedVideo().isLoaded()) {
        if (player_) player_->YeniReklamAl2();  // one request at a time: a load under way goes on
        if (outcome.unavailable) outcome.unavailable();
        return;
    }
    pending_ = std::move(outcome);
    waiting_ = true;
    rewarded_ = false;
    ask();
}
