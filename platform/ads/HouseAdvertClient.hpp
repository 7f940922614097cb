#pragma once
// Offline house-advert client: no network, no advert network account. A load is filled at the next
// deliverEvents() (as a real client answers a frame or more later); showing a loaded advert "plays"
// it at once: the rewarded video then reports its reward and its close, an interstitial its close.
// The desktop player uses it so that every advert path of the game works offline.

#include "platform/ads/Advertising.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ads {

class HouseAdvertClient : public AdvertClient {
public:
    // What one watched house video grants; the game decides the real reward itself.
    static constexpr const char* kRewardType = "lives";
    static constexpr double kRewardAmount = 1;

    HouseAdvertClient();
    ~HouseAdvertClient() override;

    void initialize(const std::string& applicationId) override;
    std::shared_ptr<Interstitial> createInterstitial(const std::string& adUnitId) override;
    RewardedVideo& rewardedVideo() override;
    void deliverEvents() override;

    // With fill off every load stays unfilled (like an advert network with nothing to offer).
    void setFill(bool fill);
    // Called when an advert is shown, e.g. to draw a house banner: "interstitial" or "rewarded", unit.
    void setPresenter(std::function<void(const std::string& kind, const std::string& adUnitId)> p);
    // Every advert shown so far, as "kind:adUnitId", in order.
    [[nodiscard]] const std::vector<std::string>& shown() const;
    [[nodiscard]] const std::string& applicationId() const;  // empty until initialize()

    struct Core;  // queue and settings, shared (weakly) with the adverts this client made

private:
    std::shared_ptr<Core> core_;
};

}  // namespace ads
