// Each custom event's effect, seen through the leaderboard queries and the account details.

#include <gtest/gtest.h>

#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using protocol::Values;
using I = std::int64_t;

class Events : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override {
        c.service.versionCode = 42;
        c.service.versionMessage = "Yeni sürüm!";
    }
};

std::int64_t number(const protocol::Entry& e, const std::string& name) {
    auto it = e.values.find(name);
    return it != e.values.end() && std::holds_alternative<I>(it->second) ? std::get<I>(it->second) : -999999;
}

TEST_F(Events, EachEventFillsItsBoards) {
    struct Step {
        std::string key;
        Values attributes;
    };
    struct Case {
        std::string name;
        std::vector<Step> steps;  // sent in order by one player
        std::string board;
        Values expected;  // the player's entry values afterwards
    };
    const std::vector<Case> cases{
        {"c keeps the all-time best", {{"c", {{"p", I{300}}}}, {"c", {{"p", I{120}}}}}, "en", {{"p", I{300}}}},
        {"c keeps today's best", {{"c", {{"p", I{40}}}}, {"c", {{"p", I{90}}}}}, "day.day.20251222", {{"p", I{90}}}},
        {"bp keeps the latest", {{"bp", {{"p", I{900}}}}, {"bp", {{"p", I{700}}}}}, "bp", {{"p", I{700}}}},
        {"bp names the title",
         {{"bp", {{"p", I{5000}}}}},
         "basLed1",
         {{"bp", I{5000}}, {"sev", std::string("Mosund")}, {"sonUnvan", I{3}}}},
        {"bp below the first band",
         {{"bp", {{"p", I{499}}}}},
         "basLed1",
         {{"bp", I{499}}, {"sev", std::string("Sulvek")}, {"sonUnvan", I{0}}}},
        {"bp top band",
         {{"bp", {{"p", I{10001}}}}},
         "basLed1",
         {{"bp", I{10001}}, {"sev", std::string("Dranum")}, {"sonUnvan", I{5}}}},
        {"dp keeps the latest", {{"dp", {{"p", I{80}}}}, {"dp", {{"p", I{30}}}}}, "dp", {{"p", I{30}}}},
        {"levelLed",
         {{"levelLed", {{"lvl", I{7}}, {"levelPuan", I{60}}}}},
         "levelLed",
         {{"lvl", I{7}}, {"levelPuan", I{60}}}},
        {"5soru keeps the best", {{"5soru", {{"p", I{50}}}}, {"5soru", {{"p", I{20}}}}}, "5soru", {{"p", I{50}}}},
        {"300sn keeps the best", {{"300sn", {{"p", I{4}}}}, {"300sn", {{"p", I{9}}}}}, "300sn", {{"p", I{9}}}},
        {"msg",
         {{"msg", {{"ad", std::string("ali")}, {"bas", std::string("Level 10!")}, {"led", I{12}}}}},
         "msgled",
         {{"ad", std::string("ali")}, {"bas", std::string("Level 10!")}, {"led", I{12}}}},
        {"onlinePlayers",
         {{"onlinePlayers", {{"online", I{1}}, {"dp", I{250}}}}},
         "onlinePlayers",
         {{"online", I{1}}, {"dp", I{250}}}},
        {"randomNumbers",
         {{"randomNumbers",
           {{"r1", I{1}}, {"r2", I{2}}, {"r3", I{3}}, {"r4", I{4}}, {"r5", I{5}}, {"r6", I{55}}, {"rMain", I{456}}}}},
         "randomNumbers",
         {{"r1", I{1}}, {"r2", I{2}}, {"r3", I{3}}, {"r4", I{4}}, {"r5", I{5}}, {"r6", I{55}}, {"rMain", I{456}}}},
        {"chalP keeps the latest", {{"chalP", {{"p", I{6}}}}, {"chalP", {{"p", I{2}}}}}, "chalP", {{"p", I{2}}}},
    };
    int n = 0;
    for (const auto& tc : cases) {
        auto c = client();
        registerOn(*c, "ev" + std::to_string(n++));
        for (const auto& step : tc.steps) {
            auto r = event(*c, step.key, step.attributes);
            ASSERT_TRUE(r) << tc.name;
            ASSERT_FALSE(errorOf(*r)) << tc.name << ": " << std::get<protocol::ErrorReply>(r->body).message;
        }
        auto entry = own(*c, tc.board);
        ASSERT_TRUE(entry) << tc.name;
        EXPECT_EQ(entry->values, tc.expected) << tc.name;
    }
}

// Every edge of the title bands, through the event that sets them.
TEST_F(Events, TitleBandsAtEveryEdge) {
    auto c = client();
    registerOn(*c, "titles");
    const struct {
        I points;
        const char* title;
        I band;
    } cases[] = {
        {-1, "Sulvek", 0},    {499, "Sulvek", 0},    {500, "Varnik", 1},   {999, "Varnik", 1},
        {1000, "Keltro", 2},  {1999, "Keltro", 2},   {2000, "Mosund", 3},  {5000, "Mosund", 3},
        {5001, "Pirvale", 4}, {10000, "Pirvale", 4}, {10001, "Dranum", 5},
    };
    for (const auto& tc : cases) {
        ASSERT_FALSE(errorOf(*event(*c, "bp", {{"p", tc.points}}))) << tc.points;
        auto e = own(*c, "basLed1");
        ASSERT_TRUE(e) << tc.points;
        EXPECT_EQ(e->values, (Values{{"bp", tc.points}, {"sev", std::string(tc.title)}, {"sonUnvan", tc.band}}))
            << tc.points;
    }
}

TEST_F(Events, BoardsRankBestFirstAndTiesKeepTheEarlierEntry) {
    auto a = client(), b = client(), c = client();
    auto ra = registerOn(*a, "first"), rb = registerOn(*b, "second"), rc = registerOn(*c, "third");
    event(*a, "5soru", {{"p", I{70}}});
    event(*b, "5soru", {{"p", I{90}}});
    event(*c, "5soru", {{"p", I{70}}});  // ties with a, later
    auto board = top(*a, "5soru");
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].userId, rb.userId);
    EXPECT_EQ(board[1].userId, ra.userId);
    EXPECT_EQ(board[2].userId, rc.userId);
    for (std::size_t i = 0; i < board.size(); ++i) EXPECT_EQ(board[i].rank, static_cast<I>(i + 1));
    EXPECT_EQ(board[0].displayName, "D second");

    // levelLed ranks by level, then level points
    event(*a, "levelLed", {{"lvl", I{5}}, {"levelPuan", I{40}}});
    event(*b, "levelLed", {{"lvl", I{5}}, {"levelPuan", I{30}}});
    event(*c, "levelLed", {{"lvl", I{6}}, {"levelPuan", I{0}}});
    auto levels = top(*a, "levelLed");
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].userId, rc.userId);
    EXPECT_EQ(levels[1].userId, ra.userId);
    EXPECT_EQ(levels[2].userId, rb.userId);

    // another player's entry by id, and the entry count limit
    auto other = own(*a, "5soru", rb.userId);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->rank, 1);
    EXPECT_EQ(top(*a, "5soru", 1).size(), 1u);
    EXPECT_TRUE(top(*a, "day.day.20000101", 1).empty()) << "a day nobody scored on is an empty list";
    EXPECT_FALSE(own(*a, "dp")) << "no entry: no object for that short code";
}

TEST_F(Events, ScriptDataOfDateAndUpdate) {
    auto c = client();
    registerOn(*c, "dated");
    // Signed in, the day comes with the player's day stamps (none yet, then the stored ones; also
    // found again on another connection, as after a restart of the game).
    for (const char* key : {"dene", "dene2"}) {
        auto r = event(*c, key, {{"g", I{0}}});
        auto* reply = std::get_if<protocol::LogEventReply>(&r->body);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->scriptData, (Values{{"g", I{20444}}, {"gb", I{0}}, {"go", I{0}}, {"gy", I{0}}, {"sy", I{0}}}))
            << key;  // 2025-12-22
    }
    ASSERT_FALSE(errorOf(*event(*c, "setDT", {{"gy", I{20444}}, {"go", I{20443}}, {"sy", I{7}}, {"gb", I{1}}})));
    auto later = client();
    auto in = later->call(protocol::Authenticate{"dated", "pw-12345"});
    ASSERT_TRUE(in && std::holds_alternative<protocol::SessionReply>(in->body));
    auto r = event(*later, "dene", {{"g", I{0}}});
    auto* stamped = std::get_if<protocol::LogEventReply>(&r->body);
    ASSERT_NE(stamped, nullptr);
    EXPECT_EQ(stamped->scriptData,
              (Values{{"g", I{20444}}, {"gb", I{1}}, {"go", I{20443}}, {"gy", I{20444}}, {"sy", I{7}}}));
    auto u = event(*c, "update", {{"updt", std::string("000")}});
    auto* reply = std::get_if<protocol::LogEventReply>(&u->body);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->scriptData, (Values{{"msg", std::string("Yeni sürüm!")}, {"updt", I{42}}}));
}

TEST_F(Events, WalletEvents) {
    auto c = client();
    registerOn(*c, "wallet");
    struct Step {
        std::string key;
        std::string attribute;
        I value;
        I lives, stars;  // balances after the step
    };
    const std::vector<Step> steps{
        {"addPre", "pre", 1, 6, 0},    {"addPre", "pre", -2, 4, 0},    {"addPre", "pre", -10, 0, 0},
        {"addPre", "pre", 3, 3, 0},    {"addS1", "s1", 1000, 3, 1000}, {"addGY", "gy", 100, 3, 1100},
        {"addRY", "ry", 100, 3, 1200}, {"addSY", "sy", 7, 3, 1207},    {"addLY", "ly", 3, 3, 1210},
        {"addSY", "sy", -5000, 3, 0},  {"addLY", "ly", 5, 3, 5},  // stars stop at 0 as lives do
    };
    for (const auto& s : steps) {
        auto r = event(*c, s.key, {{s.attribute, s.value}});
        ASSERT_FALSE(errorOf(*r)) << s.key;
        auto d = details(*c);
        EXPECT_EQ(d.currency1, s.lives) << s.key << " " << s.value;
        EXPECT_EQ(d.currency2, s.stars) << s.key << " " << s.value;
    }
    auto stamps = event(*c, "setDT", {{"gy", I{20440}}, {"go", I{20441}}, {"sy", I{20442}}, {"gb", I{5'000'000'000}}});
    EXPECT_FALSE(errorOf(*stamps)) << "long attributes take 64-bit values";
}

// The daily login reward ("addS1" with 100 stars) is granted once per account and UTC day,
// whatever the client sends: a second one that day, from any connection, is refused and mints
// nothing; the next UTC day grants again; the day survives a restart.
TEST_F(Events, DailyLoginRewardOncePerAccountAndUtcDay) {
    constexpr I kDay = 86'400'000;
    nowMs_ = 20444 * kDay + 23 * 3'600'000;  // 2025-12-22 23:00 UTC
    auto a = client(), again = client();
    registerOn(*a, "daily", "pw-day-1");
    ASSERT_TRUE(
        std::holds_alternative<protocol::SessionReply>(again->call(protocol::Authenticate{"daily", "pw-day-1"})->body));
    auto reward = [](TestClient& c) { return c.call(protocol::LogEvent{"addS1", {{"s1", I{100}}}}); };

    ASSERT_FALSE(errorOf(*reward(*a)));
    EXPECT_EQ(details(*a).currency2, 100);
    for (TestClient* c : {a.get(), again.get()}) {
        auto refused = reward(*c);
        EXPECT_EQ(errorOf(*refused), protocol::ErrorCode::kRateLimited);
        auto* e = std::get_if<protocol::ErrorReply>(&refused->body);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->message.find("already given today"), std::string::npos) << e->message;
    }
    EXPECT_EQ(details(*a).currency2, 100) << "a refused reward mints nothing";
    EXPECT_FALSE(errorOf(*event(*a, "addS1", {{"s1", I{1000}}}))) << "other star grants are not daily";
    nowMs_ = 20445 * kDay - 1;  // 23:59:59.999, still the same day
    EXPECT_EQ(errorOf(*reward(*a)), protocol::ErrorCode::kRateLimited);

    nowMs_ = 20445 * kDay + 1;  // just after midnight UTC: a new day
    ASSERT_FALSE(errorOf(*reward(*a)));
    EXPECT_EQ(details(*a).currency2, 1200);
    a.reset();
    again.reset();

    restartServer();
    auto c = client();
    ASSERT_TRUE(
        std::holds_alternative<protocol::SessionReply>(c->call(protocol::Authenticate{"daily", "pw-day-1"})->body));
    EXPECT_EQ(errorOf(*reward(*c)), protocol::ErrorCode::kRateLimited) << "the day is kept with the account";
    nowMs_ = 20446 * kDay + 1;
    EXPECT_FALSE(errorOf(*reward(*c)));
    EXPECT_EQ(details(*c).currency2, 1300);
}

// Rewards asked at once from several connections of the account, the next before the first is
// durable: still one a day.
TEST_F(Events, DailyLoginRewardsAskedTogetherGrantOne) {
    std::vector<std::unique_ptr<TestClient>> connections;
    connections.push_back(client());
    registerOn(*connections[0], "together", "pw-day-1");
    for (int i = 1; i < 6; ++i) {
        connections.push_back(client());
        ASSERT_TRUE(std::holds_alternative<protocol::SessionReply>(
            connections.back()->call(protocol::Authenticate{"together", "pw-day-1"})->body));
    }
    std::vector<std::int64_t> ids;
    for (auto& c : connections)
        for (int i = 0; i < 3; ++i) ids.push_back(c->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{100}}}}));
    int granted = 0;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        auto reply = connections[k / 3]->waitReply(ids[k]);
        ASSERT_TRUE(reply);
        if (!errorOf(*reply))
            ++granted;
        else
            EXPECT_EQ(errorOf(*reply), protocol::ErrorCode::kRateLimited);
    }
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(details(*connections[0]).currency2, 100);
}

TEST_F(Events, BadAttributesAndUnknownEvents) {
    auto c = client();
    registerOn(*c, "strict");
    struct Case {
        std::string name;
        std::string key;
        Values attributes;
        protocol::ErrorCode code;
        std::string says = "";  // part of the message
    };
    const auto msg = [](std::string ad, std::string bas) {
        return Values{{"ad", std::move(ad)}, {"bas", std::move(bas)}, {"led", I{1}}};
    };
    const std::vector<Case> cases{
        {"ticker text too long", "msg", msg("ali", std::string(321, 'x')), protocol::ErrorCode::kBadAttribute,
         "too long"},
        {"quotes count as written", "msg", msg("ali", std::string(161, '"')), protocol::ErrorCode::kBadAttribute,
         "too long"},
        {"name on the ticker too long", "msg", msg(std::string(65, 'a'), "x"), protocol::ErrorCode::kBadAttribute,
         "too long"},
        {"other text too long",
         "update",
         {{"updt", std::string(4097, '0')}},
         protocol::ErrorCode::kBadAttribute,
         "too long"},
        {"control character on the ticker", "msg",
         msg("ali",
             "a\x07"
             "b"),
         protocol::ErrorCode::kBadAttribute, "control"},
        {"C1 control on the ticker", "msg", msg("a\xc2\x9b", "x"), protocol::ErrorCode::kBadAttribute, "control"},
        {"line separator on the ticker", "msg",
         msg("ali",
             "a\xe2\x80\xa8"
             "b"),
         protocol::ErrorCode::kBadAttribute, "control"},
        {"unknown key", "nope", {{"p", I{1}}}, protocol::ErrorCode::kUnknownEvent},
        {"missing", "bp", {}, protocol::ErrorCode::kBadAttribute},
        {"string for int", "bp", {{"p", std::string("5")}}, protocol::ErrorCode::kBadAttribute},
        {"int over 32 bits", "bp", {{"p", I{2147483648}}}, protocol::ErrorCode::kBadAttribute},
        {"int under 32 bits", "addPre", {{"pre", I{-2147483649}}}, protocol::ErrorCode::kBadAttribute},
        {"int for string", "update", {{"updt", I{0}}}, protocol::ErrorCode::kBadAttribute},
        {"extra attribute", "dp", {{"p", I{1}}, {"q", I{2}}}, protocol::ErrorCode::kBadAttribute},
        {"one of several missing", "levelLed", {{"lvl", I{1}}}, protocol::ErrorCode::kBadAttribute},
        {"wrong spelling of the id",
         "chalDraw",
         {{"challengeid", std::string("x")}},
         protocol::ErrorCode::kBadAttribute},
        {"long is a number",
         "setDT",
         {{"gy", std::string("1")}, {"go", I{1}}, {"sy", I{1}}, {"gb", I{1}}},
         protocol::ErrorCode::kBadAttribute},
    };
    for (const auto& tc : cases) {
        auto r = event(*c, tc.key, tc.attributes);
        ASSERT_TRUE(r) << tc.name;
        EXPECT_EQ(errorOf(*r), tc.code) << tc.name;
        if (auto* e = std::get_if<protocol::ErrorReply>(&r->body)) {
            EXPECT_NE(e->message.find(tc.says), std::string::npos) << tc.name << ": " << e->message;
        }
    }
    EXPECT_FALSE(errorOf(*event(*c, "bp", {{"p", I{2147483647}}}))) << "the largest int passes";
    EXPECT_FALSE(errorOf(*event(*c, "msg", msg("Ayşe", "<color=lime><size=26>Seviye 10!</size> </color>"))))
        << "the game's colour and size tags are text";
    EXPECT_FALSE(own(*c, "dp")) << "a refused event changes nothing";
    auto bp = own(*c, "bp");
    ASSERT_TRUE(bp);
    EXPECT_EQ(number(*bp, "p"), 2147483647);
    EXPECT_FALSE(own(*c, "dp")) << "a refused event changes nothing";
    auto badBoard = c->call(protocol::LeaderboardData{"nosuchboard", 10});
    EXPECT_EQ(errorOf(*badBoard), protocol::ErrorCode::kNotFound);
    auto badCount = c->call(protocol::LeaderboardData{"en", 101});
    EXPECT_EQ(errorOf(*badCount), protocol::ErrorCode::kBadRequest);
    auto badPlayer = c->call(protocol::LeaderboardEntries{{"en"}, std::string("u_nobody")});
    EXPECT_EQ(errorOf(*badPlayer), protocol::ErrorCode::kNotFound);
}

TEST_F(Events, RestartKeepsAccountsBalancesAndBoards) {
    std::string userId;
    {
        auto c = client();
        userId = registerOn(*c, "keeper", "pw-keep-1").userId;
        event(*c, "addPre", {{"pre", I{4}}});
        event(*c, "addS1", {{"s1", I{100}}});
        event(*c, "c", {{"p", I{777}}});
        event(*c, "levelLed", {{"lvl", I{9}}, {"levelPuan", I{80}}});
        // texts with what a stored JSON value must escape (control characters are refused),
        // and letters beyond ASCII
        event(*c, "msg", {{"ad", std::string("Ayşe \"q\" \\ ü")}, {"bas", std::string("a</b>\"c\"/")}, {"led", I{-3}}});
    }
    restartServer();
    auto c = client();
    auto r = c->call(protocol::Authenticate{"keeper", "pw-keep-1"});
    ASSERT_TRUE(std::holds_alternative<protocol::SessionReply>(r->body));
    auto d = details(*c);
    EXPECT_EQ(d.currency1, 9);
    EXPECT_EQ(d.currency2, 100);
    auto en = top(*c, "en");
    ASSERT_EQ(en.size(), 1u);
    EXPECT_EQ(en[0].userId, userId);
    EXPECT_EQ(number(en[0], "p"), 777);
    auto lvl = own(*c, "levelLed");
    ASSERT_TRUE(lvl);
    EXPECT_EQ(number(*lvl, "lvl"), 9);
    auto msg = own(*c, "msgled");
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->values.at("ad"), protocol::Value{std::string("Ayşe \"q\" \\ ü")});
    EXPECT_EQ(msg->values.at("bas"), protocol::Value{std::string("a</b>\"c\"/")});
    EXPECT_EQ(msg->values.at("led"), protocol::Value{I{-3}});
    // a name registered before the restart is still taken
    auto again = client()->call(protocol::Register{"keeper", "x", "y-pw-1234"});
    EXPECT_EQ(errorOf(*again), protocol::ErrorCode::kNameTaken);
}

}  // namespace
// The daily set's board: one result per player and day, taken only on its day, still refused
// twice after a restart; other players' results stand beside it.
TEST_F(Events, DailyResultOncePerPlayerAndDay) {
    const I today = 20444;  // 2025-12-22, the fixture's clock
    {
        auto c = client();
        registerOn(*c, "daily1", "pw-daily-1");
        ASSERT_FALSE(errorOf(*event(*c, "daily", {{"day", today}, {"p", I{410}}})));
        for (I points : {I{500}, I{300}})  // a second result, better or lower
            EXPECT_EQ(errorOf(*event(*c, "daily", {{"day", today}, {"p", points}})), protocol::ErrorCode::kBadRequest)
                << points;
        auto entry = own(*c, "daily.20251222");
        ASSERT_TRUE(entry);
        EXPECT_EQ(number(*entry, "p"), 410);
        auto other = client();
        registerOn(*other, "daily2");
        EXPECT_EQ(errorOf(*event(*other, "daily", {{"day", today - 1}, {"p", I{90}}})),
                  protocol::ErrorCode::kBadRequest);  // yesterday's set, sent today
        EXPECT_EQ(errorOf(*event(*other, "daily", {{"day", today + 1}, {"p", I{90}}})),
                  protocol::ErrorCode::kBadRequest);
        ASSERT_FALSE(errorOf(*event(*other, "daily", {{"day", today}, {"p", I{620}}})));
        auto board = top(*c, "daily.20251222");
        ASSERT_EQ(board.size(), 2u);
        EXPECT_EQ(number(board[0], "p"), 620);
    }
    restartServer();
    auto c = client();
    ASSERT_TRUE(
        std::holds_alternative<protocol::SessionReply>(c->call(protocol::Authenticate{"daily1", "pw-daily-1"})->body));
    EXPECT_EQ(errorOf(*event(*c, "daily", {{"day", today}, {"p", I{700}}})), protocol::ErrorCode::kBadRequest);
    EXPECT_EQ(number(*own(*c, "daily.20251222"), "p"), 410);
}

}  // namespace servertest
