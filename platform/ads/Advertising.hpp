#pragma once
// Advertising client API: full-screen interstitials and the one rewarded video of the process.
//
// Events (closed, rewarded) are never delivered from inside a call or from another thread: a client
// queues them and hands them out in deliverEvents(), which the app runs on the main thread once per
// frame (a message pump of the runtime). Game handlers can therefore write profile fields directly.

#include <functional>
#include <memory>
#include <string>

namespace ads {

struct Reward {
    std::string type;
    double amount{0};
};

using ListenerId = int;
using ClosedListener = std::function<void()>;
using RewardedListener = std::function<void(const Reward&)>;

// One interstitial advert for one ad unit. Created by the client; load, show, destroy.
class Interstitial {
public:
    virtual ~Interstitial() = default;
    virtual void load() = 0;  // a plain request, no targeting options
    [[nodiscard]] virtual bool isLoaded() const = 0;
    virtual void show() = 0;     // nothing when not loaded
    virtual void destroy() = 0;  // no event of a destroyed advert is delivered afterwards
    virtual ListenerId addClosedListener(ClosedListener listener) = 0;
    [[nodiscard]] virtual const std::string& adUnitId() const = 0;
};

// The single rewarded video of the process. Listeners outlive screens unless removed, so every
// subscriber removes its own when it goes away.
class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;
    virtual void load(const std::string& adUnitId) = 0;
    [[nodiscard]] virtual bool isLoaded() const = 0;
    virtual void show() = 0;  // nothing when no video is loaded: no reward follows
    virtual ListenerId addClosedListener(ClosedListener listener) = 0;
    virtual ListenerId addRewardedListener(RewardedListener listener) = 0;
    virtual void removeListener(ListenerId id) = 0;
};

class AdvertClient {
public:
    virtual ~AdvertClient() = default;
    virtual void initialize(const std::string& applicationId) = 0;
    virtual std::shared_ptr<Interstitial> createInterstitial(const std::string& adUnitId) = 0;
    virtual RewardedVideo& rewardedVideo() = 0;
    // Main thread only: finishes pending loads and shows and runs the queued listeners, in order.
    virtual void deliverEvents() = 0;
};

// The process-wide advertising client (mobile advert SDKs are process singletons). Starts as the
// offline house-advert client; the app or a test may replace it before the first screen is built.
AdvertClient& client();
void setClient(std::shared_ptr<AdvertClient> replacement);

}  // namespace ads
