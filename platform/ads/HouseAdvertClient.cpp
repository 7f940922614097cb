#include "platform/ads/HouseAdvertClient.hpp"

#include <deque>
#include <map>
#include <utility>

namespace ads {

struct HouseAdvertClient::Core {
    bool fill{true};
    std::string applicationId;
    std::deque<std::function<void()>> queue;
    std::function<void(const std::string&, const std::string&)> presenter;
    std::vector<std::string> shown;
    std::unique_ptr<RewardedVideo> video;

    void presented(const std::string& kind, const std::string& adUnitId) {
        shown.push_back(kind + ":" + adUnitId);
        if (presenter) presenter(kind, adUnitId);
    }
};

namespace {

enum class LoadState { idle, loading, loaded };

// Listener table whose entries may be removed while it is being called.
template <typename Fn>
class Listeners {
public:
    ListenerId add(ListenerId id, Fn fn) {
        table_.emplace(id, std::move(fn));
        return id;
    }
    bool remove(ListenerId id) { return table_.erase(id) > 0; }
    template <typename... Args>
    void call(const Args&... args) {
        std::vector<ListenerId> ids;
        for (const auto& [id, fn] : table_) ids.push_back(id);
        for (ListenerId id : ids) {
            auto it = table_.find(id);
            if (it != table_.end()) {
                Fn fn = it->second;  // a listener may remove itself
                fn(args...);
            }
        }
    }

private:
    std::map<ListenerId, Fn> table_;
};

// Queued events hold the advert weakly and keep it alive while its listeners run: a closed
// listener commonly drops the advert it is listening to and makes the next one.
class HouseInterstitial : public Interstitial, public std::enable_shared_from_this<HouseInterstitial> {
public:
    HouseInterstitial(std::weak_ptr<HouseAdvertClient::Core> core, std::string adUnitId)
        : core_(std::move(core)), adUnitId_(std::move(adUnitId)) {}

    void load() override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        state_ = LoadState::loading;
        core->queue.push_back([weak = weak_from_this(), fill = core->fill] {
            auto self = weak.lock();
            if (!self || self->destroyed_ || self->state_ != LoadState::loading) return;
            self->state_ = fill ? LoadState::loaded : LoadState::idle;
        });
    }
    bool isLoaded() const override { return !destroyed_ && state_ == LoadState::loaded; }
    void show() override {
        auto core = core_.lock();
        if (!core || !isLoaded()) return;
        state_ = LoadState::idle;  // an advert is shown once
        core->presented("interstitial", adUnitId_);
        core->queue.push_back([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self || self->destroyed_) return;
            self->closed_.call();
        });
    }
    void destroy() override { destroyed_ = true; }
    ListenerId addClosedListener(ClosedListener listener) override {
        return closed_.add(nextId_++, std::move(listener));
    }
    const std::string& adUnitId() const override { return adUnitId_; }

private:
    std::weak_ptr<HouseAdvertClient::Core> core_;
    std::string adUnitId_;
    LoadState state_{LoadState::idle};
    bool destroyed_{false};
    ListenerId nextId_{1};
    Listeners<ClosedListener> closed_;
};

class HouseRewardedVideo : public RewardedVideo {
public:
    explicit HouseRewardedVideo(HouseAdvertClient::Core& core) : core_(core) {}

    void load(const std::string& adUnitId) override {
        adUnitId_ = adUnitId;
        state_ = LoadState::loading;
        core_.queue.push_back([this, fill = core_.fill] {
            if (state_ != LoadState::loading) return;
            state_ = fill ? LoadState::loaded : LoadState::idle;
        });
    }
    bool isLoaded() const override { return state_ == LoadState::loaded; }
    void show() override {
        if (!isLoaded()) return;
        state_ = LoadState::idle;
        core_.presented("rewarded", adUnitId_);
        core_.queue.push_back([this] {
            rewarded_.call(Reward{HouseAdvertClient::kRewardType, HouseAdvertClient::kRewardAmount});
        });
        core_.queue.push_back([this] { closed_.call(); });
    }
    ListenerId addClosedListener(ClosedListener listener) override {
        return closed_.add(nextId_++, std::move(listener));
    }
    ListenerId addRewardedListener(RewardedListener listener) override {
        return rewarded_.add(nextId_++, std::move(listener));
    }
    void removeListener(ListenerId id) override {
        if (!closed_.remove(id)) rewarded_.remove(id);
    }

private:
    HouseAdvertClient::Core& core_;
    std::string adUnitId_;
    LoadState state_{LoadState::idle};
    ListenerId nextId_{1};
    Listeners<ClosedListener> closed_;
    Listeners<RewardedListener> rewarded_;
};

}  // namespace

HouseAdvertClient::HouseAdvertClient() : core_(std::make_shared<Core>()) {
    core_->video = std::make_unique<HouseRewardedVideo>(*core_);
}

HouseAdvertClient::~HouseAdvertClient() = default;

void HouseAdvertClient::initialize(const std::string& applicationId) { core_->applicationId = applicationId; }

std::shared_ptr<Interstitial> HouseAdvertClient::createInterstitial(const std::string& adUnitId) {
    return std::make_shared<HouseInterstitial>(core_, adUnitId);
}

RewardedVideo& HouseAdvertClient::rewardedVideo() { return *core_->video; }

void HouseAdvertClient::deliverEvents() {
    // Only what was queued before this call: a load asked for by a handler is filled next time.
    std::deque<std::function<void()>> due;
    due.swap(core_->queue);
    for (auto& event : due) event();
}

void HouseAdvertClient::setFill(bool fill) { core_->fill = fill; }

void HouseAdvertClient::setPresenter(std::function<void(const std::string&, const std::string&)> p) {
    core_->presenter = std::move(p);
}

const std::vector<std::string>& HouseAdvertClient::shown() const { return core_->shown; }

const std::string& HouseAdvertClient::applicationId() const { return core_->applicationId; }

namespace {
std::shared_ptr<AdvertClient>& current() {
    static std::shared_ptr<AdvertClient> instance = std::make_shared<HouseAdvertClient>();
    return instance;
}
}  // namespace

AdvertClient& client() { return *current(); }

void setClient(std::shared_ptr<AdvertClient> replacement) {
    if (replacement) current() = std::move(replacement);
}

}  // namespace ads
