#pragma once
// Offline house-advert client: no network, no advert network account. It shows the game's own
// full-screen panels as its adverts. A load is filled at a later deliverEvents() (as a real client
// answers a frame or more later), after the load time when one is set; showing a loaded advert
// hands it to the presenter, which draws it and says how it ended: a rewarded video watched to
// the end then reports its reward and its close, anything else only its close. Without a
// presenter an advert plays to its end at once.
//
//   house.setClock([&rt] { return rt.realTime(); });   // load times count in real seconds
//   house.setPresenter([](ads::HousePresentation p) { /* draw; later */ p.finish(true); });
//
// The desktop player uses it so that every advert path of the game works offline; its settings
// make loads fail (nothing to offer) or take longer.

#include "platform/ads/Advertising.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ads {

// One advert on its way to the screen.
struct HousePresentation {
    enum class Kind { interstitial, rewarded };
    Kind kind{Kind::interstitial};
    std::string adUnitId;
    // Call once, when the advert leaves the screen. watchedToEnd grants a rewarded video's
    // reward. The events follow at the next deliverEvents(); later calls do nothing.
    std::function<void(bool watchedToEnd)> finish;
};
using HousePresenter = std::function<void(HousePresentation)>;

class HouseAdvertClient : public AdvertClient {
public:
    // What one watched house video reports; the game decides the real reward itself.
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
    // Real seconds a load takes before it is filled; counted on the clock below (without one, a
    // load is filled at the next delivery whatever this says).
    void setLoadSeconds(double seconds);
    void setClock(std::function<double()> realSeconds);
    // Draws the adverts shown from now on; empty: they play to their end at once. One advert is
    // on the screen at a time: a show while one is there does nothing.
    void setPresenter(HousePresenter presenter);
    [[nodiscard]] bool presenting() const;

    // Every advert shown so far, as "kind:adUnitId" ("interstitial:..." or "rewarded:..."), in order.
    [[nodiscard]] const std::vector<std::string>& shown() const;
    [[nodiscard]] const std::string& applicationId() const;  // empty until initialize()

    struct Core;  // queue and settings, shared (weakly) with the adverts this client made

private:
    std::shared_ptr<Core> core_;
};

}  // namespace ads
