// Presence while the application is paused and resumed, quit with report, and the version check.
#include <gtest/gtest.h>

#include <string>

#include "game/online/oyundanCik.hpp"
#include "game/online/pauseController.hpp"
#include "game/online/updateCheck.hpp"
#include "game/play/GameType.hpp"
#include "tests/game/online/OnlineFixture.hpp"

namespace online_test {
namespace {

// Checks what the game reports and does when it is paused, closed or told of another version.
// Reports are compared as text: onlineLine(false, 30) gives "onlinePlayers online=int:0
// dp=int:30", the form in which the screen lists its events. A plain Screen begins signed in on
// the board, while Online begins at the start screen without a session, and that decides whether a
// report is expected. The quit tests first install a recording application control, so a quit is
// noted and can be asked about.
std::string onlineLine(bool on, int dp) {
    return "onlinePlayers online=int:" + std::string(on ? "1" : "0") + " dp=int:" + std::to_string(dp);
}

// A pause stops the game clock: the countdown and the delayed calls stand still and go on from
// where they stood after the resume. Signed in, each is reported for the duel list.
TEST(Presence, APauseStopsTheGameClockAndTheResumeGoesOnFromThere) {
    Screen s;  // signed in, on the board
    s.player->düelloPuanı = 30;
    s.putPuzzleFile("1");
    s.practice->kolayBaşla();
    s.drive.advance(8);  // the starting overlay is gone, the countdown runs
    const float before = s.board->timeLimit;
    // Makes sure the 20 seconds below cannot use up the countdown: a clock that wrongly kept
    // running would show about 20 less, not a finished round.
    ASSERT_GT(before, 50.0f);
    s.rt.setPaused(true);
    EXPECT_EQ(s.rt.timeScale(), 0.0);
    s.drive.advance(20);
    EXPECT_FLOAT_EQ(s.board->timeLimit, before) << "minimised: the countdown stands still";
    s.rt.setPaused(false);
    EXPECT_EQ(s.rt.timeScale(), 1.0);
    s.drive.advance(1);
    // One second played takes one off the countdown; the tolerance covers the length of a frame.
    EXPECT_NEAR(s.board->timeLimit, before - 1.0f, 0.05f) << "restored: it goes on, the round is not ended";
    // The whole list is compared, so exactly one offline and one online report may exist, in that
    // order.
    EXPECT_EQ(s.eventLines(), (std::vector<std::string>{onlineLine(false, 30), onlineLine(true, 30)}));
}

TEST(Presence, BeforeSignInThePauseStopsTheClockAndReportsNothing) {
    Online o;
    o.answerOpening();
    // Counted after the opening replies, so only the pause or the resume could change it.
    const std::size_t before = o.fake.requests().size();
    o.s.rt.setPaused(true);
    EXPECT_EQ(o.s.rt.timeScale(), 0.0);
    o.s.rt.setPaused(false);
    EXPECT_EQ(o.s.rt.timeScale(), 1.0);
    EXPECT_EQ(o.fake.requests().size(), before);
}

TEST(Presence, AClockSlowedBeforeThePauseComesBackSlowed) {
    Screen s;
    // The scale goes 0.5, 0, 0.5. A resume that simply set 1 would leave the game running at
    // double the speed it had.
    s.rt.setTimeScale(0.5);
    s.rt.setPaused(true);
    s.rt.setPaused(false);
    EXPECT_EQ(s.rt.timeScale(), 0.5);
}

// ---- quit with report -------------------------------------------------------------------------------

TEST(QuitWithReport, QuitsWhenTheOfflineReportIsAnsweredWhateverItSays) {
    for (bool error : {false, true}) {
        SCOPED_TRACE(error);
        support::ScreenOptions o;
        // With automatic replies the report would be answered at once and the waiting could not be
        // seen.
        o.answerBackend = false;
        Screen s(o);
        // The runtime takes ownership of the control; the reference stays usable while the screen
        // lives.
        auto& app = s.rt.setAppControl(std::make_unique<engine::RecordingAppControl>());
        s.player->düelloPuanı = 12;
        s.press("oyundanÇık");
        EXPECT_EQ(s.eventLines(), (std::vector<std::string>{onlineLine(false, 12)}));
        s.drive.frames(2);
        EXPECT_FALSE(app.quitRequested()) << "waits for the reply";
        const auto* report = s.backendFake->lastEvent("onlinePlayers");
        // The reply matters only as a sign that the report is finished, so an error must let the
        // game quit just as well.
        if (error)
            s.backendFake->fail(report->id, "internal");
        else
            s.backendFake->answer(report->id, backend::LogEventResponse{});
        s.drive.frames(1);
        EXPECT_TRUE(app.quitRequested());
    }
}

TEST(QuitWithReport, NoAnswerQuitsAtTheClientsTimeOutAndNotBefore) {
    support::ScreenOptions o;
    o.answerBackend = false;
    Screen s(o);
    auto& app = s.rt.setAppControl(std::make_unique<engine::RecordingAppControl>());
    s.press("oyundanÇık");
    // Read from the client, so the test follows a change of the time-out. The two steps stop 0.1
    // seconds before it and 0.1 seconds after.
    s.drive.advance(s.client->requestTimeout() - 0.1);
    EXPECT_FALSE(app.quitRequested());
    s.drive.advance(0.2);
    EXPECT_TRUE(app.quitRequested());
}

// The window's close button: a signed-in player is reported first; without a session the caller
// quits at once.
TEST(QuitWithReport, TheWindowsCloseReportsOnlyASignedInPlayer) {
    Online o;
    EXPECT_FALSE(oyundanÇık::quitWithReport(o.s.rt));
    // Sets the session directly, with no sign-in request; the return value then changes to true,
    // telling the caller to hold the quit while the report is out.
    gsmanager::setSignedIn("ayşe");
    EXPECT_TRUE(oyundanÇık::quitWithReport(o.s.rt));
    EXPECT_NE(o.openEvent("onlinePlayers"), nullptr);
}

TEST(PlainQuit, QuitsAtOnce) {
    Online o;
    auto& app = o.s.rt.setAppControl(std::make_unique<engine::RecordingAppControl>());
    o.s.press("OyundanÇık2");
    // No frame is run first: the request to quit is made within the press.
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(o.openEvent("onlinePlayers"), nullptr);
}

// ---- version check ----------------------------------------------------------------------------------

TEST(VersionCheck, AnotherVersionInEitherDirectionShowsTheUpdatePanel) {
    struct Case {
        const char* name;
        std::optional<int> reported;  // none: the reply has no "updt"
        bool error;
        bool panel;
    };
    // The versions are compared for difference, not for order, so one lower opens the panel like
    // one higher. A reply without a version must not count as different.
    const Case cases[] = {{"same", online::kGameVersion, false, false},
                          {"newer", online::kGameVersion + 1, false, true},
                          {"older", online::kGameVersion - 1, false, true},
                          {"no version in the reply", std::nullopt, false, false},
                          {"error", std::nullopt, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Online o;
        // The request is looked up by hand because answerOpening would answer it with an empty
        // reply.
        const auto* update = o.openEvent("update");
        ASSERT_NE(update, nullptr) << "asked as the screen is made";
        EXPECT_EQ(std::get<std::string>(update->attribute("updt")->value), "000");
        if (c.error) {
            o.fake.fail(update->id, "internal");
        } else {
            // The message is in every successful reply, so whether the panel opens depends on
            // "updt" alone.
            backend::Data data{{"msg", std::string("Sürüm 3 mağazada")}};
            if (c.reported) data.set("updt", std::int64_t{*c.reported});
            o.fake.answer(update->id, backend::LogEventResponse{{}, data});
        }
        o.s.drive.frames(1);
        EXPECT_EQ(o.shown("upPanel"), c.panel);
        if (c.panel) {
            EXPECT_EQ(o.s.text("upPanel/card/msg"), "Sürüm 3 mağazada");
        }
        // A reply without a version still counts as received; only the failed request logs the
        // error.
        EXPECT_TRUE(
            o.s.logs->contains(c.error ? "Error Loading Player Data..." : "Received Player Data From Backend..."));
    }
}

}  // namespace
}  // namespace online_test
