// The online-players list, picking an opponent, the invitation setting, and the names of other
// players as they are shown.
#include <gtest/gtest.h>

#include "game/backend/gsmanager.hpp"
#include "game/duel/ayarlarDuel.hpp"
#include "game/duel/duelloGOdb.hpp"
#include "game/duel/panelAcDuello.hpp"
#include "game/ui/OthersText.hpp"
#include "tests/game/duel/DuelFixture.hpp"

namespace duel_test {
namespace {

backend::LeaderboardEntry entry(std::int64_t rank, std::string name, std::string id, std::int64_t online,
                                std::int64_t dp) {
    backend::LeaderboardEntry e;
    e.rank = rank;
    e.displayName = std::move(name);
    e.userId = std::move(id);
    e.values = {{"online", online}, {"dp", dp}};
    return e;
}

struct List : Duel {
    List() { s.press(s.panels.menu.duel); }
    void reply(std::vector<backend::LeaderboardEntry> entries) {
        backend::LeaderboardDataResponse r;
        r.data = std::move(entries);
        answer(RequestKind::kLeaderboardData, r);
    }
    engine::ObjectRef row(int i) const { return s.obj("onlineListGO[" + std::to_string(i) + "]")->ref(); }
};

// The rows fill from the top with the players online, the player's own entry left out (an
// invitation to oneself is refused); the query asks one more for it.
TEST(OnlineList, RowsFromTheTopWithoutOfflinePlayersNorOneself) {
    List t;
    gsmanager::setSignedInUserId("u_me");
    t.s.press("yenileButon");
    EXPECT_TRUE(t.shown(t.d.düelloPanel));
    const auto* q = t.open(RequestKind::kLeaderboardData);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->as<backend::LeaderboardDataRequest>()->shortCode, "onlinePlayers");
    EXPECT_EQ(q->as<backend::LeaderboardDataRequest>()->entryCount, 17);
    t.reply({entry(1, "Ali", "u_ali", 0, 900), entry(2, "Ben", "u_me", 1, 850), entry(3, "Cem", "u_cem", 0, 800),
             entry(4, "Bora", "u_bora", 1, 250)});
    ASSERT_TRUE(t.shown(t.row(0)));
    EXPECT_FALSE(t.shown(t.row(1)));
    EXPECT_EQ(t.s.text("düelloPanel/düelloDavetMain/onlineListGO[0]/name"), "Bora");
    EXPECT_EQ(t.s.text("düelloPanel/düelloDavetMain/onlineListGO[0]/points"), "250 DP");
    EXPECT_TRUE(t.s.logs->contains("Found Leaderboard Data..."));
    EXPECT_TRUE(t.s.logs->contains("Rank: Name:Ali 900"));

    t.s.press(t.row(0));
    EXPECT_EQ(t.d.opponent, "Bora");
    EXPECT_EQ(t.d.opponentID, "u_bora");
    EXPECT_EQ(t.d.rakipPuan, 250);
    EXPECT_TRUE(t.shown(t.d.düelloDavetp1));
    EXPECT_EQ(Screen::text(t.d.düelloDavetİsim), "Bora");
    EXPECT_EQ(Screen::text(t.d.düelloDavetPuan), "(250 DP)");
}

TEST(OnlineList, AnErrorLeavesTheListEmptyAndEntriesWithoutValuesAreSkipped) {
    List t;
    t.fail(RequestKind::kLeaderboardData, "internal");
    EXPECT_TRUE(t.s.logs->contains("Error Retrieving Leaderboard Data..."));
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(t.shown(t.row(i)));
    t.s.press("yenileButon");
    backend::LeaderboardEntry noDp = entry(1, "Ali", "u_ali", 1, 0);
    noDp.values.erase("dp");
    t.reply({noDp, entry(2, "Cem", "u_cem", 1, 10)});
    EXPECT_TRUE(t.shown(t.row(0)));
    EXPECT_EQ(t.s.text("düelloPanel/düelloDavetMain/onlineListGO[0]/name"), "Cem");
    EXPECT_FALSE(t.shown(t.row(1)));
}

TEST(OnlineList, TheRefreshButtonRestsFor5Seconds) {
    List t;
    t.s.press("yenileButon");
    EXPECT_EQ(t.count(RequestKind::kLeaderboardData), 2);
    EXPECT_FALSE(t.s.pressable("yenileButon"));
    t.s.press("yenileButon");
    EXPECT_EQ(t.count(RequestKind::kLeaderboardData), 2);
    t.s.drive.advance(4.9);
    EXPECT_FALSE(t.s.pressable("yenileButon"));
    t.s.drive.advance(0.2);
    EXPECT_TRUE(t.s.pressable("yenileButon")) << "whatever the reply";
}

// Names from other players (game/ui/OthersText, tested with the boards): a size tag cannot cover
// the screen, a long name stays on its label.
TEST(OnlineList, AnotherPlayersNameIsShownCapped) {
    List t;
    t.reply({entry(1, "<size=500>Dev</size>", "u_dev", 1, 10), entry(2, "ABCDEFGHIJKLMNOPQRSTU", "u_long", 1, 10)});
    EXPECT_EQ(t.s.text("düelloPanel/düelloDavetMain/onlineListGO[0]/name"), "<size=40>Dev</size>");
    EXPECT_EQ(t.s.text("düelloPanel/düelloDavetMain/onlineListGO[1]/name"), "ABCDEFGHIJKLMN…");
    t.s.press(t.row(0));
    EXPECT_EQ(Screen::text(t.d.düelloDavetİsim), "<size=40>Dev</size>");
    EXPECT_EQ(t.d.opponent, "<size=500>Dev</size>") << "the name itself is kept";
}

// [SECTION] invitation setting

TEST(InvitationSetting, TextsAndTheOneButtonByLanguageAndSetting) {
    struct Case {
        int lang;
        bool on;
        const char* line;
        const char* open;
        const char* close;
    };
    const Case cases[] = {
        {0, true, "Düello Davetleri: <color=lime>Açık</color>", "Aç", "Kapat"},
        {0, false, "Düello Davetleri: <color=red>Kapalı</color>", "Aç", "Kapat"},
        {1, true, "Duel Invitations: <color=lime>Open</color>", "Open", "Close"},
        {1, false, "Duel Invitations: <color=red>Closed</color>", "Open", "Close"},
        // Spanish in Spanish: no Turkish words before the state, buttons in the infinitive.
        {2, true, "Invitaciones a duelos: <color=lime>Abiertas</color>", "Abrir", "Cerrar"},
        {2, false, "Invitaciones a duelos: <color=red>Cerradas</color>", "Abrir", "Cerrar"},
    };
    for (const Case& c : cases) {
        Duel t(c.lang);
        t.s.panels.settings.root->setActive(true);
        t.p.duelOnOff = c.on;
        t.s.drive.frames(1);
        EXPECT_EQ(t.s.text("duelText"), c.line);
        EXPECT_EQ(t.s.text("bAçText"), c.open);
        EXPECT_EQ(t.s.text("bKapatText"), c.close);
        EXPECT_EQ(t.s.visible("bAç"), !c.on);
        EXPECT_EQ(t.s.visible("bKapat"), c.on);
    }
}

// The "online" of the last presence event.
std::int32_t onlineFlag(Duel& t) {
    const auto events = t.s.events("onlinePlayers");
    if (events.empty()) return -1;
    for (const auto& a : events.back().attributes)
        if (a.name == "online") return std::get<std::int32_t>(a.value);
    return -1;
}

// The switch is kept (a restart or another language's screen reads it back), and the presence
// says whether the player is listed among the players online.
TEST(InvitationSetting, TheButtonsTurnInvitationsOnAndOffAndTheChoiceIsKept) {
    Duel t;
    gsmanager::setSignedIn("oyuncu");
    t.s.panels.settings.root->setActive(true);
    t.s.drive.frames(1);
    t.s.press("bKapat");
    EXPECT_FALSE(t.p.duelOnOff);
    EXPECT_EQ(onlineFlag(t), 0);
    t.p.duelOnOff = true;
    t.p.LoadDuel();
    EXPECT_FALSE(t.p.duelOnOff) << "read back from its file";
    t.s.drive.frames(1);
    t.s.press("bAç");
    EXPECT_TRUE(t.p.duelOnOff);
    EXPECT_EQ(onlineFlag(t), 1);
    t.p.duelOnOff = false;
    t.p.LoadDuel();
    EXPECT_TRUE(t.p.duelOnOff);
}

}  // namespace
}  // namespace duel_test
