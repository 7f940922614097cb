/*
 * Drives the in-house advert client through load(), show() and deliverEvents(), the pump that
 * turns queued fills, rewards and closes into loaded adverts and listener calls. A show takes
 * effect on an advert whose fill has been delivered, and its events come with a later delivery.
 * The first group of tests sets no presenter, so a shown advert ends without further input. The
 * second uses a fixture whose clock the test moves and whose presenter holds the advert until its
 * finish callback is called.
 */
#include "platform/ads/HouseAdvertClient.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ads::HouseAdvertClient;

TEST(HouseAdvertClient, RewardedVideoIsFilledAtTheNextDeliveryThenRewardsAndCloses) {
    HouseAdvertClient client;
    std::vector<std::string> events;
    auto& video = client.rewardedVideo();
    video.addRewardedListener([&](const ads::Reward& r) { events.push_back("rewarded " + r.type); });
    video.addClosedListener([&] { events.push_back("closed"); });

    video.load("video-unit");
    EXPECT_FALSE(video.isLoaded());
    video.show();  // not loaded yet: nothing shown, no reward
    // Had the early show() been remembered instead of ignored, this delivery or the one after it
    // would leave something in events or shown().
    client.deliverEvents();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(client.shown().empty());
    ASSERT_TRUE(video.isLoaded());

    video.show();
    EXPECT_TRUE(events.empty()) << "events wait for the main-thread delivery";
    client.deliverEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded lives", "closed"}));
    EXPECT_EQ(client.shown(), (std::vector<std::string>{"rewarded:video-unit"}));
    EXPECT_FALSE(video.isLoaded()) << "a video is watched once";
}

// The first delivery fills the video, the second runs the closed handler, which loads again, and
// the third fills that new request. A load asked for during a delivery is therefore not filled by
// that same delivery, and isLoaded() is false in between.
TEST(HouseAdvertClient, LoadAskedForByAClosedHandlerIsFilledOneDeliveryLater) {
    HouseAdvertClient client;
    auto& video = client.rewardedVideo();
    video.addClosedListener([&] { video.load("u"); });
    video.load("u");
    client.deliverEvents();
    video.show();
    client.deliverEvents();  // closed -> load
    EXPECT_FALSE(video.isLoaded());
    client.deliverEvents();
    EXPECT_TRUE(video.isLoaded());
}

TEST(HouseAdvertClient, RemovedListenersAreNotCalled) {
    HouseAdvertClient client;
    int rewards = 0;
    auto& video = client.rewardedVideo();
    auto id = video.addRewardedListener([&](const ads::Reward&) { ++rewards; });
    video.load("u");
    client.deliverEvents();
    video.show();
    // Removed after show() but before the delivery, so the listeners must be looked up when the
    // event is delivered, not when it is queued.
    video.removeListener(id);
    client.deliverEvents();
    EXPECT_EQ(rewards, 0);
}

TEST(HouseAdvertClient, WithoutFillNothingLoadsAndNothingIsShown) {
    HouseAdvertClient client;
    client.setFill(false);
    auto inter = client.createInterstitial("i");
    inter->load();
    client.rewardedVideo().load("v");
    client.deliverEvents();
    EXPECT_FALSE(inter->isLoaded());
    EXPECT_FALSE(client.rewardedVideo().isLoaded());
    // Both adverts were asked to load and got no fill, so these calls must leave shown() empty as
    // if nothing had been loaded.
    inter->show();
    client.rewardedVideo().show();
    EXPECT_TRUE(client.shown().empty());
}

TEST(HouseAdvertClient, InterstitialClosesAfterShowAndADestroyedOneStaysSilent) {
    HouseAdvertClient client;
    int closed = 0;
    auto inter = client.createInterstitial("i");
    inter->addClosedListener([&] { ++closed; });
    inter->load();
    client.deliverEvents();
    ASSERT_TRUE(inter->isLoaded());
    inter->show();
    client.deliverEvents();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(client.shown(), (std::vector<std::string>{"interstitial:i"}));

    // Second round on the same advert. destroy() comes between show() and the delivery, so the
    // close still on its way must be dropped: closed stays at 1 instead of reaching 2.
    inter->load();
    client.deliverEvents();
    inter->show();
    inter->destroy();
    client.deliverEvents();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(inter->isLoaded());
}

TEST(HouseAdvertClient, AClosedListenerMayReplaceTheAdvertItListensTo) {
    HouseAdvertClient client;
    std::shared_ptr<ads::Interstitial> current;
    int made = 0;
    std::function<void()> make = [&] {
        if (current) current->destroy();
        current = client.createInterstitial("i");  // drops the advert whose listener is running
        ++made;
        current->addClosedListener(make);
        current->load();
    };
    make();
    client.deliverEvents();
    current->show();
    client.deliverEvents();
    // One call is the direct make() above, the other comes from the close of the first advert. The
    // replacement asked for its load during that delivery, so it needs one more before it is
    // loaded.
    EXPECT_EQ(made, 2);
    client.deliverEvents();
    EXPECT_TRUE(current->isLoaded());
}

TEST(HouseAdvertClient, DroppingAnAdvertWithEventsQueuedIsSafe) {
    HouseAdvertClient client;
    {
        auto inter = client.createInterstitial("i");
        inter->load();
    }
    client.deliverEvents();  // the queued fill finds its advert gone (ASan reports a use after free)
    auto next = client.createInterstitial("i");
    next->load();
    client.deliverEvents();
    EXPECT_TRUE(next->isLoaded());
}

}  // namespace

namespace {

using ads::HousePresentation;

// A client on a clock the test moves, with a presenter that keeps the advert on show.
struct Presented {
    double now = 0;
    HouseAdvertClient client;
    std::vector<HousePresentation> onScreen;
    std::vector<std::string> events;

    Presented() {
        // The callbacks capture this, so a Presented must stay where it was built: in a copy, the
        // client would still read the clock and fill the lists of the first object.
        client.setClock([this] { return now; });
        client.setPresenter([this](HousePresentation p) { onScreen.push_back(std::move(p)); });
        auto& video = client.rewardedVideo();
        video.addRewardedListener([this](const ads::Reward&) { events.push_back("rewarded"); });
        video.addClosedListener([this] { events.push_back("closed"); });
    }
    void loadVideo() {
        client.rewardedVideo().load("v");
        client.deliverEvents();
    }
};

TEST(HouseAdvertClient, ALoadTakesItsLoadTimeOnTheClock) {
    Presented p;
    p.client.setLoadSeconds(1.5);
    auto& video = p.client.rewardedVideo();
    auto inter = p.client.createInterstitial("i");
    video.load("v");
    inter->load();
    p.now = 1.4;
    p.client.deliverEvents();
    EXPECT_FALSE(video.isLoaded());
    EXPECT_FALSE(inter->isLoaded());
    // Both loads began at time 0 and are due at 1.5. Had this call at 1.4 restarted the wait, the
    // video would be due at 2.9 and the check at 1.5 would fail.
    video.load("v");  // asked again while loading: the request on its way goes on, not restarted
    p.now = 1.5;
    p.client.deliverEvents();
    EXPECT_TRUE(video.isLoaded());
    EXPECT_TRUE(inter->isLoaded());
}

TEST(HouseAdvertClient, APresentedVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        bool watched;
        std::vector<std::string> events;
    };
    // A watched video gives the reward first and then the close; a skipped one still closes, so a
    // game waiting for the close goes on in both cases.
    const Case cases[] = {{"watched", true, {"rewarded", "closed"}}, {"skipped", false, {"closed"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Presented p;
        p.loadVideo();
        p.client.rewardedVideo().show();
        ASSERT_EQ(p.onScreen.size(), 1u);
        EXPECT_EQ(p.onScreen[0].kind, HousePresentation::Kind::rewarded);
        EXPECT_EQ(p.onScreen[0].adUnitId, "v");
        EXPECT_TRUE(p.client.presenting());
        p.client.deliverEvents();
        EXPECT_TRUE(p.events.empty()) << "nothing before the card is done";

        p.onScreen[0].finish(c.watched);
        // In the skipped case this call claims the video was watched, so a reward would turn up in
        // events if the first finish() were not final.
        p.onScreen[0].finish(true);  // a second end changes nothing
        EXPECT_FALSE(p.client.presenting());
        EXPECT_TRUE(p.events.empty()) << "events wait for the main-thread delivery";
        p.client.deliverEvents();
        EXPECT_EQ(p.events, c.events);
    }
}

TEST(HouseAdvertClient, OneAdvertIsOnTheScreenAtATime) {
    Presented p;
    auto inter = p.client.createInterstitial("i");
    inter->load();
    p.loadVideo();
    p.client.rewardedVideo().show();
    inter->show();  // refused while the video is on: it stays loaded for later
    EXPECT_EQ(p.onScreen.size(), 1u);
    EXPECT_TRUE(inter->isLoaded());
    // Ending the video frees the screen at once, with no delivery in between, so the interstitial
    // refused above can be shown on the next line without a new load.
    p.onScreen[0].finish(true);
    inter->show();
    ASSERT_EQ(p.onScreen.size(), 2u);
    EXPECT_EQ(p.onScreen[1].kind, HousePresentation::Kind::interstitial);
    EXPECT_EQ(p.client.shown(), (std::vector<std::string>{"rewarded:v", "interstitial:i"}));
}

TEST(HouseAdvertClient, AnAdvertEndedAfterItsClientIsGoneIsSafe) {
    std::function<void(bool)> finish;
    {
        HouseAdvertClient client;
        // Copies the callback out of the presentation so that it outlives the client, which is
        // destroyed at the end of this block.
        client.setPresenter([&](HousePresentation p) { finish = p.finish; });
        client.rewardedVideo().load("v");
        client.deliverEvents();
        client.rewardedVideo().show();
    }
    // Makes sure the presenter was really reached: calling an empty std::function would throw, and
    // the test would then say nothing about a late finish.
    ASSERT_TRUE(finish);
    finish(true);  // the client is gone: nothing to deliver to (ASan reports a use after free)
}

}  // namespace
