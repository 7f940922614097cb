#include "platform/ads/HouseAdvertClient.hpp"

#include <deque>
#include <map>
#include <utility>

namespace ads {

struct HouseAdvertClient::Core {
    struct Event {
        double due{0};  // real seconds on the clock; 0 without one
        std::function<void()> run;
    };

    bool fill{true};
    double loadSeconds{0};
    std::function<double()> clock;
    std::string applicationId;
    std::deque<Event> queue;
    HousePresenter presenter;
    bool onScreen{false};
    std::vector<std::string> shown;
    std::unique_ptr<RewardedVideo> video;

    [[nodiscard]] double now() const { return clock ? clock() : 0.0; }
    [[nodiscard]] double loadDue() const { return clock ? now() + loadSeconds : 0.0; }
    void post(std::function<void()> run, double due = 0) { queue.push_back(Event{due, std::move(run)}); }

    // Puts one advert on the screen; `ended` runs at the delivery after the presenter finished it.
    // False (nothing shown) while another advert is on the screen.
    static bool present(const std::shared_ptr<Core>& self, HousePresentation::Kind kind, const std::string& adUnitId,
                        std::function<void(bool watchedToEnd)> ended) {
        if (self->onScreen) return false;
        self->onScreen = true;
        self->shown.push_back((kind == HousePresentation::Kind::rewarded ? "rewarded:" : "interstitial:") + adUnitId);
        auto done = std::make_shared<bool>(false);
        std::weak_ptr<Core> weak = self;
        auto finish = [weak, done, ended = std::move(ended)](bool watchedToEnd) {
            auto core = weak.lock();
            if (!core || *done) return;
            *done = true;
            core->onScreen = false;
            core->post([ended, watchedToEnd] { ended(watchedToEnd); });
        };
        if (self->presenter)
            self->presenter(HousePresentation{kind, adUnitId, finish});
        else
            finish(true);
        return true;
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
        if (!core || destroyed_ || state_ == LoadState::loading) return;  // one request at a time
        state_ = LoadState::loading;
        core->post(
            [weak = weak_from_this(), fill = core->fill] {
                auto self = weak.lock();
                if (!self || self->destroyed_ || self->state_ != LoadState::loading) return;
                self->state_ = fill ? LoadState::loaded : LoadState::idle;
            },
            core->loadDue());
    }
    bool isLoaded() const override { return !destroyed_ && state_ == LoadState::loaded; }
    void show() override {
        auto core = core_.lock();
        if (!core || !isLoaded()) return;
        const bool onScreen = HouseAdvertClient::Core::present(core, HousePresentation::Kind::interstitial, adUnitId_,
                                                               [weak = weak_from_this()](bool) {
                                                                   auto self = weak.lock();
                                                                   if (!self || self->destroyed_) return;
                                                                   self->closed_.call();
                                                               });
        if (onScreen) state_ = LoadState::idle;  // an advert is shown once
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

// Owned by the client's core, which outlives every event it queues for the video.
class HouseRewardedVideo : public RewardedVideo {
public:
    explicit HouseRewardedVideo(HouseAdvertClient::Core& core) : core_(core) {}

    void attach(std::weak_ptr<HouseAdvertClient::Core> self) { self_ = std::move(self); }

    void load(const std::string& adUnitId) override {
        adUnitId_ = adUnitId;
        if (state_ == LoadState::loading) return;  // the request on its way serves this one too
        state_ = LoadState::loading;
        core_.post(
            [this, fill = core_.fill] {
                if (state_ != LoadState::loading) return;
                state_ = fill ? LoadState::loaded : LoadState::idle;
            },
            core_.loadDue());
    }
    bool isLoaded() const override { return state_ == LoadState::loaded; }
    void show() override {
        auto core = self_.lock();
        if (!core || !isLoaded()) return;
        const bool onScreen =
            HouseAdvertClient::Core::present(core, HousePresentation::Kind::rewarded, adUnitId_, [this](bool watched) {
                if (watched) rewarded_.call(Reward{HouseAdvertClient::kRewardType, HouseAdvertClient::kRewardAmount});
                closed_.call();
            });
        if (onScreen) state_ = LoadState::idle;  // a video is watched once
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
    std::weak_ptr<HouseAdvertClient::Core> self_;
    std::string adUnitId_;
    LoadState state_{LoadState::idle};
    ListenerId nextId_{1};
    Listeners<ClosedListener> closed_;
    Listeners<RewardedListener> rewarded_;
};

}  // namespace

HouseAdvertClient::HouseAdvertClient() : core_(std::make_shared<Core>()) {
    auto video = std::make_unique<HouseRewardedVideo>(*core_);
    video->attach(core_);
    core_->video = std::move(video);
}

HouseAdvertClient::~HouseAdvertClient() = default;

void HouseAdvertClient::initialize(const std::string& applicationId) { core_->applicationId = applicationId; }

std::shared_ptr<Interstitial> HouseAdvertClient::createInterstitial(const std::string& adUnitId) {
    return std::make_shared<HouseInterstitial>(core_, adUnitId);
}

RewardedVideo& HouseAdvertClient::rewardedVideo() { return *core_->video; }

void HouseAdvertClient::deliverEvents() {
    // Only what was queued before this call and is due: a load asked for by a handler, or one
    // still under way, is filled at a later delivery.
    std::deque<Core::Event> taken;
    taken.swap(core_->queue);
    const double now = core_->now();
    std::deque<Core::Event> waiting;
    for (auto& event : taken) {
        if (event.due <= now)
            event.run();
        else
            waiting.push_back(std::move(event));
    }
    for (auto& event : core_->queue) waiting.push_back(std::move(event));
    core_->queue.swap(waiting);
}

void HouseAdvertClient::setFill(bool fill) { core_->fill = fill; }

void HouseAdvertClient::setLoadSeconds(double seconds) { core_->loadSeconds = seconds > 0 ? seconds : 0; }

void HouseAdvertClient::setClock(std::function<double()> realSeconds) { core_->clock = std::move(realSeconds); }

void HouseAdvertClient::setPresenter(HousePresenter presenter) { core_->presenter = std::move(presenter); }

bool HouseAdvertClient::presenting() const { return core_->onScreen; }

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
