// When the database fails a write, on either engine: a write answered failed never becomes
// durable later, an acknowledged one is never lost, and reads show only what is committed. The
// faults are the engines' own: a rule the database enforces that the service does not know, a
// full disk (a file size limit on SQLite's files, PostgreSQL's disk_full error raised by a
// trigger), and a transaction of another program holding the server's commit back.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/server/HttpExchange.hpp"
#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using I = std::int64_t;

class StorageFailure : public ServerFixture {
protected:
    void TearDown() override {
        freeDisk();
        release();
        ServerFixture::TearDown();
    }

    // The database refuses a star balance of exactly 5000: a rule of its own, unknown to the
    // service, which a balance worked out on top of a refused one (5001) would pass.
    void refuseFiveThousandStars() {
        ASSERT_TRUE(db_.postgres()
                        ? db_.query("ALTER TABLE accounts ADD CONSTRAINT no_5000 CHECK (currency2 <> 5000)")
                        : db_.query("CREATE TRIGGER no_5000 BEFORE UPDATE ON accounts WHEN NEW.currency2 = 5000"
                                    " BEGIN SELECT RAISE(ABORT, 'no 5000'); END"))
            << db_.problem();
    }

    // Every write fails as on a full disk. On SQLite the process may not grow a file past the
    // size of the write-ahead log as it is (a write past it fails with EFBIG, SIGXFSZ ignored);
    // on PostgreSQL a trigger raises the server's own disk_full error.
    void fillDisk() {
        if (db_.postgres()) {
            ASSERT_TRUE(db_.query(
                "CREATE TABLE IF NOT EXISTS disk_full(filled boolean);"
                "CREATE OR REPLACE FUNCTION no_room() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF EXISTS (SELECT 1 FROM disk_full) THEN RAISE EXCEPTION 'could not extend file: No space left"
                " on device' USING ERRCODE = 'disk_full'; END IF; RETURN NEW; END $$;"
                "CREATE OR REPLACE TRIGGER no_room BEFORE INSERT OR UPDATE ON accounts FOR EACH ROW"
                " EXECUTE FUNCTION no_room();"
                "CREATE OR REPLACE TRIGGER no_room BEFORE INSERT OR UPDATE ON board_entries FOR EACH ROW"
                " EXECUTE FUNCTION no_room();"
                "CREATE OR REPLACE TRIGGER no_room BEFORE INSERT OR UPDATE ON sessions FOR EACH ROW"
                " EXECUTE FUNCTION no_room();"
                "INSERT INTO disk_full VALUES(true)"))
                << db_.problem();
        } else {
            const std::uintmax_t size = std::filesystem::file_size(db_.address() + "-wal");
            ASSERT_GT(size, 0u);
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &fileLimit_), 0);
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit full = fileLimit_;
            full.rlim_cur = static_cast<rlim_t>(size);
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
            filled_ = true;
        }
    }
    void freeDisk() {
        if (db_.postgres()) {
            if (db_.query("SELECT to_regclass('disk_full')") == std::string("disk_full")) {
                ASSERT_TRUE(db_.query("DELETE FROM disk_full")) << db_.problem();
            }
        } else if (filled_) {
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &fileLimit_), 0);
            ::signal(SIGXFSZ, SIG_DFL);
            filled_ = false;
        }
    }

    // Another program's transaction holds the server's next commit back until release(): on
    // SQLite the write lock (the server waits for it, up to 5 s), on PostgreSQL a lock on the
    // tables it writes.
    void hold() {
        if (db_.postgres()) {
            holderPg_ = PQconnectdb(db_.address().c_str());
            PGresult* r = PQexec(holderPg_, "BEGIN; LOCK TABLE accounts, board_entries, sessions IN EXCLUSIVE MODE");
            ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(holderPg_);
            PQclear(r);
        } else {
            ASSERT_EQ(sqlite3_open(db_.address().c_str(), &holderSqlite_), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(holderSqlite_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }
    void release() {
        if (holderPg_) {
            PQclear(PQexec(holderPg_, "COMMIT"));
            PQfinish(holderPg_);
            holderPg_ = nullptr;
        }
        if (holderSqlite_) {
            sqlite3_exec(holderSqlite_, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(holderSqlite_);
            holderSqlite_ = nullptr;
        }
    }

    std::optional<protocol::ErrorCode> outcome(TestClient& c, I id) {
        auto r = c.waitReply(id);
        EXPECT_TRUE(r.has_value()) << "no reply to " << id;
        return r ? errorOf(*r) : protocol::ErrorCode::kBadRequest;
    }
    std::unique_ptr<TestClient> signedIn(const std::string& name) {
        auto c = client();
        auto r = c->call(protocol::Authenticate{name, "pw-12345"});
        EXPECT_TRUE(r && std::holds_alternative<protocol::SessionReply>(r->body)) << "sign-in of " << name;
        return c;
    }

private:
    rlimit fileLimit_{};
    bool filled_ = false;
    PGconn* holderPg_ = nullptr;
    sqlite3* holderSqlite_ = nullptr;
};

TEST_F(StorageFailure, ARefusedWriteNeverBecomesDurableLaterAndReadsShowWhatIsCommitted) {
    refuseFiveThousandStars();
    auto a = client(), b = client();
    registerOn(*a, "anna");
    registerOn(*b, "berk");
    hold();
    // Anna's +5000 is refused; her +1 was worked out on top of it (5001, which the database would
    // take). Berk's write shares the commit.
    const I refused = a->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{5000}}}});
    const I onTop = a->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{1}}}});
    const I other = b->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{2}}}});
    // Answered while the commit is held: only what is committed shows.
    EXPECT_EQ(details(*a).currency2, 0);
    EXPECT_EQ(details(*b).currency2, 0);
    release();
    EXPECT_EQ(outcome(*a, refused), protocol::ErrorCode::kInternal);
    EXPECT_EQ(outcome(*a, onTop), protocol::ErrorCode::kInternal) << "worked out on top of a refused write";
    EXPECT_EQ(outcome(*b, other), std::nullopt) << "another player's write in the same commit";
    EXPECT_EQ(details(*a).currency2, 0);
    // In the database too, before anything else is written for her.
    EXPECT_EQ(db_.query("SELECT currency2 FROM accounts WHERE user_name = 'anna'"), "0");
    EXPECT_EQ(db_.query("SELECT currency2 FROM accounts WHERE user_name = 'berk'"), "2");
    auto again = event(*a, "addS1", {{"s1", I{1}}});
    ASSERT_TRUE(again);
    EXPECT_EQ(errorOf(*again), std::nullopt) << "after the failure the player writes again";
    EXPECT_EQ(details(*a).currency2, 1);

    restartServer();
    EXPECT_EQ(details(*signedIn("anna")).currency2, 1);
    EXPECT_EQ(details(*signedIn("berk")).currency2, 2);
}

TEST_F(StorageFailure, PendingWritesOfAPlayerAddUpAndShowOnceCommitted) {
    auto a = client(), b = client();
    const std::string cem = registerOn(*a, "cem").userId;
    registerOn(*b, "cemil");
    hold();
    const I first = a->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{5}}}});
    const I second = a->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{3}}}});
    const I best = a->sendOnly(protocol::LogEvent{"5soru", {{"p", I{90}}}});
    const I worse = a->sendOnly(protocol::LogEvent{"5soru", {{"p", I{40}}}});  // kept out by the pending 90
    EXPECT_EQ(details(*a).currency2, 0);
    // Another player reads what is committed; the player's own read waits for their writes.
    EXPECT_EQ(own(*b, "5soru", cem), std::nullopt);
    const I ownRead = a->sendOnly(protocol::LeaderboardEntries{{"5soru"}, std::nullopt});
    release();
    for (I id : {first, second, best, worse}) EXPECT_EQ(outcome(*a, id), std::nullopt) << id;
    auto read = a->waitReply(ownRead);
    ASSERT_TRUE(read);
    const auto* entries = std::get_if<protocol::LeaderboardEntriesReply>(&read->body);
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->entries.count("5soru"), 1u) << "the player's own read sees their own pending write";
    EXPECT_EQ(entries->entries.at("5soru").rank, 1);
    EXPECT_EQ(entries->entries.at("5soru").values, (protocol::Values{{"p", I{90}}}));
    EXPECT_EQ(details(*a).currency2, 8);
    auto entry = own(*a, "5soru");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->values, (protocol::Values{{"p", I{90}}}));
}

TEST_F(StorageFailure, AFullDiskFailsWhatItHoldsAndAFailedSignUpLeavesTheNameFree) {
    auto a = client();
    registerOn(*a, "deniz");
    ASSERT_FALSE(errorOf(*event(*a, "addS1", {{"s1", I{3}}})));
    ASSERT_FALSE(errorOf(*event(*a, "5soru", {{"p", I{100}}})));

    fillDisk();
    auto c = client();
    auto signUp = c->call(protocol::Register{"ece", "Ece", "pw-12345"});
    ASSERT_TRUE(signUp);
    EXPECT_EQ(errorOf(*signUp), protocol::ErrorCode::kInternal);
    for (auto [key, attrs] : {std::pair<std::string, protocol::Values>{"addS1", {{"s1", I{4}}}},
                              std::pair<std::string, protocol::Values>{"5soru", {{"p", I{200}}}}}) {
        auto r = event(*a, key, attrs);
        ASSERT_TRUE(r);
        EXPECT_EQ(errorOf(*r), protocol::ErrorCode::kInternal) << key;
    }
    EXPECT_EQ(details(*a).currency2, 3);
    auto entry = own(*a, "5soru");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->values, (protocol::Values{{"p", I{100}}}));
    auto unknown = client()->call(protocol::Authenticate{"ece", "pw-12345"});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(errorOf(*unknown), protocol::ErrorCode::kInvalidCredentials);

    freeDisk();
    EXPECT_EQ(registerOn(*c, "ece").userName, "ece") << "the failed sign-up left the name free";
    ASSERT_FALSE(errorOf(*event(*a, "addS1", {{"s1", I{1}}})));
    ASSERT_FALSE(errorOf(*event(*a, "5soru", {{"p", I{150}}})));  // better than the 100 that is stored
    EXPECT_EQ(details(*a).currency2, 4);

    restartServer();
    auto back = signedIn("deniz");
    EXPECT_EQ(details(*back).currency2, 4);
    entry = own(*back, "5soru");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->values, (protocol::Values{{"p", I{150}}}));
    signedIn("ece");
    EXPECT_EQ(db_.query("SELECT COUNT(*) FROM accounts WHERE user_name = 'ece'"), "1");
}

// /readyz follows the database: a commit that fails as a whole takes the server out of the
// rotation until one goes through again; /healthz (alive) stays 200 throughout.
TEST_F(StorageFailure, ReadinessFollowsTheDatabase) {
    auto a = client();
    registerOn(*a, "yusuf");
    for (const char* method : {"GET", "HEAD"}) EXPECT_EQ(exchange(port_, method, "/readyz").status, 200u) << method;
    EXPECT_EQ(exchange(port_, "GET", "/readyz").body, "ready");

    fillDisk();
    auto failed = event(*a, "addS1", {{"s1", I{1}}});
    ASSERT_TRUE(failed);
    EXPECT_EQ(errorOf(*failed), protocol::ErrorCode::kInternal);
    const Response down = exchange(port_, "GET", "/readyz");
    EXPECT_EQ(down.status, 503u);
    EXPECT_NE(down.body.find("database"), std::string::npos) << down.body;
    EXPECT_EQ(exchange(port_, "HEAD", "/readyz").status, 503u);
    EXPECT_EQ(exchange(port_, "GET", "/healthz").status, 200u);

    freeDisk();
    ASSERT_FALSE(errorOf(*event(*a, "addS1", {{"s1", I{1}}})));
    EXPECT_EQ(exchange(port_, "GET", "/readyz").status, 200u);
}

// A stopping server answers what is in flight and says it is not ready meanwhile, to a load
// balancer that still holds a connection to it.
// Off: under a loaded whole-suite run the write in flight is at times not answered before the
// probe (a 200 ms sleep stands in for a wait on the server's stopping state).
TEST_F(StorageFailure, DISABLED_AStoppingServerIsNotReady) {
    namespace http = boost::beast::http;
    auto a = client();
    registerOn(*a, "zeynep");
    net::io_context ioc;
    beast::tcp_stream probe(ioc);
    probe.expires_after(std::chrono::seconds(10));
    probe.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    auto ask = [&] {
        http::request<http::empty_body> req{http::verb::get, "/readyz", 11};
        req.set(http::field::host, "127.0.0.1");
        http::write(probe, req);
        beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(probe, buffer, res);
        return std::pair(res.result_int(), res.body());
    };
    EXPECT_EQ(ask().first, 200u);
    hold();  // a write in flight keeps the stop draining
    const I pending = a->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{1}}}});
    std::thread stopping([&] { server_->stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto [status, body] = ask();
    EXPECT_EQ(status, 503u);
    EXPECT_EQ(body, "stopping\n");
    release();
    EXPECT_FALSE(outcome(*a, pending));  // the write in flight was answered, and committed
    stopping.join();
}

TEST_F(StorageFailure, AnOperationIsStoredWholeOrNotAtAll) {
    // "c" writes the overall board and the day's; the database refuses the day's entry only.
    ASSERT_TRUE(db_.postgres()
                    ? db_.query("ALTER TABLE board_entries ADD CONSTRAINT no_777 CHECK (board = 'en' OR key1 <> 777)")
                    : db_.query("CREATE TRIGGER no_777 BEFORE INSERT ON board_entries"
                                " WHEN NEW.board <> 'en' AND NEW.key1 = 777 BEGIN SELECT RAISE(ABORT, 'no 777'); END"))
        << db_.problem();
    auto a = client();
    registerOn(*a, "filiz");
    auto r = event(*a, "c", {{"p", I{777}}});
    ASSERT_TRUE(r);
    EXPECT_EQ(errorOf(*r), protocol::ErrorCode::kInternal);
    EXPECT_TRUE(top(*a, "en").empty());
    ASSERT_FALSE(errorOf(*event(*a, "c", {{"p", I{12}}})));
    restartServer();
    auto back = signedIn("filiz");
    auto board = top(*back, "en");
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].values, (protocol::Values{{"p", I{12}}}));
    EXPECT_EQ(db_.query("SELECT COUNT(*) FROM board_entries WHERE key1 = 777"), "0");
}

// A connection with many requests waiting for their commit is not read from until some are
// answered (as one whose replies are not taken), so a commit held back cannot make one player's
// waiting requests grow without end; it is slowed, not dropped.
class WaitingLimit : public StorageFailure {
protected:
    void configure(server::ServerConfig& config) override { config.maxWaitingRequests = 16; }
};

TEST_F(WaitingLimit, AConnectionWaitingOnItsCommitsIsReadNoFurther) {
    auto a = client(), b = client();
    registerOn(*a, "gul");
    registerOn(*b, "hale");
    // The server's own count of requests waiting, read until it holds `n` (or, on a broken
    // server, until the client's time is up).
    const auto waitingReaches = [&](std::uint64_t n) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server_->stats().waiting < n && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        return server_->stats().waiting;
    };
    hold();
    std::vector<I> ids;
    for (int i = 0; i < 100; ++i) ids.push_back(a->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{1}}}}));
    EXPECT_EQ(waitingReaches(16), 16u);
    // Another player's write is read and waits too, while none more of gul's is read.
    const I other = b->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{1}}}});
    EXPECT_EQ(waitingReaches(17), 17u) << "nothing more is read from gul while the commit is held";
    release();
    for (I id : ids) EXPECT_EQ(outcome(*a, id), std::nullopt) << id;
    EXPECT_EQ(outcome(*b, other), std::nullopt);
    EXPECT_EQ(details(*a).currency2, 100);
}

}  // namespace
}  // namespace servertest
