// Today's daily set counts once: a second result of the same day, offline or signed in, stays
// with the game (the end panel says it is in already), in the same run and after a restart.
#include <gtest/gtest.h>

#include <string>

#include "game/play/DailySet.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

struct Played {
    std::string status;
    std::size_t sent;  // "daily" events the game service got, in all
};

Played playToday(Screen& s, int points) {
    DailySet& daily = *s.panels.daily.daily;
    daily.play(daily.today());
    daily.finish(points);
    s.drive.frames(2);  // the game service's answer
    return {Screen::text(daily.endStatus), s.events("daily").size()};
}

}  // namespace

TEST(DailySet, ASecondResultOfTheDayStaysWithTheGame) {
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "offline");
        support::ScreenOptions o;
        if (!signedIn) o.session = support::Session::kAtStart;
        support::TempDir folder{"daily"};
        o.dataFolder = folder.path();
        {
            Screen s(o);
            const DailySet& d = *s.panels.daily.daily;
            const Played first = playToday(s, 500);
            EXPECT_EQ(first.status, signedIn ? d.sent : d.notSent);
            EXPECT_EQ(first.sent, signedIn ? 1u : 0u);
            const Played lower = playToday(s, 300);
            EXPECT_EQ(lower.status, d.alreadyIn) << "the same run";
            EXPECT_EQ(lower.sent, first.sent);
        }
        Screen restarted(o);
        const Played again = playToday(restarted, 900);
        EXPECT_EQ(again.status, restarted.panels.daily.daily->alreadyIn) << "after a restart";
        EXPECT_EQ(again.sent, 0u);
    }
}
