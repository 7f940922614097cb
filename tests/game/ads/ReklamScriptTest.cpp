// The interstitial service on a stopped game clock: every time it keeps is real time, so its 2.5 s
// wait for a load and its 10 s request time-out run on while the game stands still.
#include "game/ads/ReklamScript.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "platform/ads/HouseAdvertClient.hpp"

namespace {

constexpr double kFrame = 0.02;

// One runtime with the service on its screen, on house adverts whose loads take `loadSeconds`
// of real time; the game clock stopped from the first frame on.
struct Service {
    engine::Runtime rt;
    engine::TestDriver drive{rt, kFrame};
    std::shared_ptr<ads::HouseAdvertClient> adverts = std::make_shared<ads::HouseAdvertClient>();
    ReklamScript* service{nullptr};

    explicit Service(double loadSeconds, std::string unit = "between-levels") {
        adverts->setClock([this] { return rt.realTime(); });
        adverts->setLoadSeconds(loadSeconds);
        ads::setClient(adverts);
        rt.addMessagePump([a = adverts] { a->deliverEvents(); });
        rt.screens().add("A", [unit](engine::Runtime& r) { add(r, unit); });
        rt.screens().add("B", [unit](engine::Runtime& r) { add(r, unit); });
        rt.loadScreen("A");
        service = ReklamScript::instance.get();
        rt.setTimeScale(0);
        drive.frames(1);  // its start: the first request
    }
    ~Service() { ads::setClient(std::make_shared<ads::HouseAdvertClient>()); }

    static void add(engine::Runtime& r, const std::string& unit) {
        engine::Runtime::BuildScope scope(r);
        r.createObject("ReklamScript").addComponent<ReklamScript>().interstitialID = unit;
    }
    [[nodiscard]] std::size_t shown() const { return adverts->shown().size(); }
    void show() {
        engine::Runtime::CallbackScope scope(rt);
        ReklamScript::InsterstitialGoster();
    }
};

TEST(ReklamScript, ALoadedInterstitialIsShownAtOnceAndReplacedAfterItsClose) {
    Service s(0);
    s.drive.frames(1);
    ASSERT_TRUE(ReklamScript::InterstitialHazirMi());
    const ads::Interstitial* first = s.service->interstitialReklam.get();
    s.show();
    EXPECT_EQ(s.adverts->shown(), (std::vector<std::string>{"interstitial:between-levels"}));
    EXPECT_FALSE(ReklamScript::InterstitialHazirMi());
    s.drive.frames(2);  // closed, then the next one loads
    EXPECT_NE(s.service->interstitialReklam.get(), first);
    EXPECT_TRUE(ReklamScript::InterstitialHazirMi());
}

TEST(ReklamScript, AShowWaitsTwoAndAHalfRealSecondsForALoadWhileTheGameClockStandsStill) {
    struct Case {
        double loadSeconds;
        bool shown;
    };
    const Case cases[] = {{1.0, true}, {2.4, true}, {3.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadSeconds);
        Service s(c.loadSeconds);
        const double asked = s.rt.realTime();
        s.show();
        EXPECT_EQ(s.shown(), 0u);
        s.drive.advanceUntil([&] { return s.shown() > 0; }, 4.0);
        EXPECT_EQ(s.shown() > 0, c.shown);
        if (c.shown) {
            EXPECT_NEAR(s.rt.realTime() - asked, c.loadSeconds, 2 * kFrame) << "shown as soon as loaded";
        }
        EXPECT_EQ(s.rt.time(), 0.0) << "the game clock never moved";
        if (!c.shown) {
            EXPECT_TRUE(ReklamScript::InterstitialHazirMi()) << "loaded late: kept for the next show";
        }
    }
}

TEST(ReklamScript, ARequestTenSecondsOldIsReplacedWhenAShowIsAskedFor) {
    Service s(30);  // a request that is not answered in time
    const std::shared_ptr<ads::Interstitial> first = s.service->interstitialReklam;
    s.drive.advance(5);
    s.show();  // 5 s old: still waited for
    EXPECT_EQ(s.service->interstitialReklam, first);
    s.drive.advance(6);
    s.show();  // 11 s old: timed out, a new request before the wait
    ASSERT_NE(s.service->interstitialReklam, first);
    EXPECT_NEAR(s.service->interstitialIstekTimeoutZamani, s.rt.realTime() + ReklamScript::kRequestSeconds, 1e-9);
    s.drive.advance(20);  // past the first request's load time: it was destroyed and stays silent
    EXPECT_FALSE(first->isLoaded());
    EXPECT_EQ(s.shown(), 0u);
}

TEST(ReklamScript, AskingAgainWhileAShowWaitsReplacesTheWait) {
    Service s(2.0);
    s.show();
    s.drive.advance(1.0);
    s.show();
    s.drive.advance(2.0);
    EXPECT_EQ(s.shown(), 1u) << "one wait, one advert";
}

TEST(ReklamScript, ANewRequestOnlyWhenNoLoadedInterstitialWaits) {
    Service s(1.0);
    const ads::Interstitial* loading = s.service->interstitialReklam.get();
    ReklamScript::InterstitialReklamAl();  // still loading: replaced
    EXPECT_NE(s.service->interstitialReklam.get(), loading);
    s.drive.advance(1.1);
    ASSERT_TRUE(ReklamScript::InterstitialHazirMi());
    const ads::Interstitial* loaded = s.service->interstitialReklam.get();
    ReklamScript::InterstitialReklamAl();
    EXPECT_EQ(s.service->interstitialReklam.get(), loaded);
}

TEST(ReklamScript, ASecondServiceOnALaterScreenRemovesItselfAndTheFirstAnswers) {
    Service s(0);
    s.drive.frames(1);
    ReklamScript* first = s.service;
    s.rt.loadScreen("B");
    s.drive.frames(2);
    const auto services = s.rt.findObjectsOfType<ReklamScript>(true);
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(services[0].get(), first);
    EXPECT_EQ(ReklamScript::instance.get(), first);
    EXPECT_TRUE(ReklamScript::InterstitialHazirMi());
}

TEST(ReklamScript, WithoutAnAdUnitTheServiceNeverLoadsNorShows) {
    Service s(0, "");
    s.show();
    ReklamScript::InterstitialReklamAl();
    s.drive.advance(3);
    EXPECT_FALSE(s.service->interstitialReklam);
    EXPECT_FALSE(ReklamScript::InterstitialHazirMi());
    EXPECT_EQ(s.shown(), 0u);
}

TEST(ReklamScript, WithoutAServiceTheStaticOperationsDoNothing) {
    ReklamScript::instance = {};
    EXPECT_FALSE(ReklamScript::InterstitialHazirMi());
    ReklamScript::InterstitialReklamAl();
    ReklamScript::InsterstitialGoster();
}

}  // namespace
