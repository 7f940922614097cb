// What `--db` opens: addresses that never show their password, numbered schema migrations
// (an old SQLite file adopted as it stands, a database from a newer server refused), and the
// PostgreSQL storage's own paths (a lost connection, a write the database refuses).

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "server/core/Accounts.hpp"
#include "server/storage/Database.hpp"
#include "server/storage/Migrations.hpp"
#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using I = std::int64_t;

// [SECTION] Addresses

TEST(DatabaseAddress, PasswordNeverShows) {
    struct Case {
        const char* name;
        const char* address;
        const char* printable;
    };
    const Case cases[] = {
        {"file path", "/var/lib/tebrun/server.sqlite", "/var/lib/tebrun/server.sqlite"},
        {"no password", "postgresql://tebrun@/postgres?host=/tmp/pg", "postgresql://tebrun@/postgres?host=/tmp/pg"},
        {"password in the user part", "postgresql://app:s3cret@db.local:5432/tebrun",
         "postgresql://app:***@db.local:5432/tebrun"},
        {"short scheme, encoded @", "postgres://app:p%40ss@db.local/tebrun", "postgres://app:***@db.local/tebrun"},
        {"colon inside the password", "postgresql://app:a:b@h/db", "postgresql://app:***@h/db"},
        {"IPv6 host", "postgresql://app:pw@[::1]:5432/db", "postgresql://app:***@[::1]:5432/db"},
        {"host with port, no user", "postgresql://db.local:5432/tebrun", "postgresql://db.local:5432/tebrun"},
        {"password parameter", "postgresql://db.local/tebrun?user=app&password=s3cret&sslmode=require",
         "postgresql://db.local/tebrun?user=app&password=***&sslmode=require"},
        {"encoded parameter name", "postgresql://db.local/tebrun?pass%77ord=s3cret",
         "postgresql://db.local/tebrun?pass%77ord=***"},
        {"empty password", "postgresql://app:@db.local/tebrun", "postgresql://app:@db.local/tebrun"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::printableDbAddress(c.address), c.printable) << c.name;
        EXPECT_EQ(server::isPostgresAddress(c.address), std::string_view(c.address).front() != '/') << c.name;
    }
    // A library message may quote the address's password as written or decoded.
    EXPECT_EQ(server::hideDbSecrets("invalid percent-encoded token: \"p%zzss\"", "postgresql://u:p%zzss@h/d"),
              "invalid percent-encoded token: \"***\"");
    EXPECT_EQ(server::hideDbSecrets("user u with p@ss, again p@ss", "postgresql://u:p%40ss@h/d"),
              "user u with ***, again ***");
}

// [SECTION] Schema migrations

// Starts a server on `db`; its error message when it does not start.
std::string startError(const std::string& db) {
    server::ServerConfig config;
    config.dbPath = db;
    config.service.passwordCost = server::PasswordCost::minimal();
    server::Server s(config);
    auto port = s.start("127.0.0.1", 0);
    return port.ok() ? "" : port.error().message;
}

TEST(SqliteFile, FileFromBeforeNumberedMigrationsOpensWithEverythingKept) {
    LogCapture quiet;
    TempDir dir;
    const std::string path = dir.file("old.sqlite");
    const std::string token = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    const std::string hash = server::PasswordHasher(server::PasswordCost::minimal()).hash("pw-old").value();
    {
        // The file exactly as the server wrote it before its schema had version numbers.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string sql =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS accounts("
            " user_id TEXT PRIMARY KEY, user_name TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,"
            " password_hash TEXT NOT NULL, currency1 INTEGER NOT NULL, currency2 INTEGER NOT NULL,"
            " stamp_gy INTEGER NOT NULL, stamp_go INTEGER NOT NULL, stamp_sy INTEGER NOT NULL,"
            " stamp_gb INTEGER NOT NULL, created_ms INTEGER NOT NULL) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS board_entries("
            " board TEXT NOT NULL, user_id TEXT NOT NULL, key1 INTEGER NOT NULL, key2 INTEGER NOT NULL,"
            " seq INTEGER NOT NULL, vals TEXT NOT NULL, PRIMARY KEY(board, user_id)) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS sessions("
            " token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires_ms INTEGER NOT NULL) WITHOUT ROWID;"
            "INSERT INTO accounts VALUES('u_00000000000000a1', 'eski', 'Eski Oyuncu', '" +
            hash +
            "', 7, 3, 20440, 20441, 20442, 20443, 1700000000000);"
            "INSERT INTO accounts VALUES('u_00000000000000b2', 'yeni', 'Yeni', '" +
            hash +
            "', 5, 0, 0, 0, 0, 0, 1700000000001);"
            "INSERT INTO board_entries VALUES('en', 'u_00000000000000a1', 420, 0, 1, '{\"p\":420}');"
            "INSERT INTO board_entries VALUES('en', 'u_00000000000000b2', 900, 0, 2, '{\"p\":900}');"
            "INSERT INTO sessions VALUES('" +
            server::tokenHash(token) + "', 'u_00000000000000a1', 4102444800000);";
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
        sqlite3_close(db);
    }

    for (int run = 0; run < 2; ++run) {  // adopted on the first start, as it is on the second
        server::ServerConfig config;
        config.dbPath = path;
        config.service.passwordCost = server::PasswordCost::minimal();
        server::Server s(config);
        auto port = s.start("127.0.0.1", 0);
        ASSERT_TRUE(port.ok()) << port.error().message;
        TestClient c(port.value());
        auto signedIn = c.call(protocol::Authenticate{"eski", "pw-old"});
        ASSERT_TRUE(signedIn && std::holds_alternative<protocol::SessionReply>(signedIn->body)) << "run " << run;
        auto d = c.call(protocol::AccountDetails{});
        ASSERT_TRUE(d);
        const auto& details = std::get<protocol::AccountDetailsReply>(d->body);
        EXPECT_EQ(details.displayName, "Eski Oyuncu");
        EXPECT_EQ(details.currency1, 7 + run);  // and one life added by each run
        EXPECT_EQ(details.currency2, 3);
        auto board = c.call(protocol::LeaderboardData{"en", 10});
        ASSERT_TRUE(board);
        const auto& data = std::get<protocol::LeaderboardDataReply>(board->body).data;
        ASSERT_EQ(data.size(), 2u);
        EXPECT_EQ(data[0].userId, "u_00000000000000b2");
        EXPECT_EQ(data[1].userId, "u_00000000000000a1");
        EXPECT_EQ(data[1].values, (protocol::Values{{"p", I{420}}}));
        auto resumed = TestClient(port.value()).call(protocol::Resume{token});
        ASSERT_TRUE(resumed && std::holds_alternative<protocol::SessionReply>(resumed->body)) << "run " << run;
        auto more = c.call(protocol::LogEvent{"addPre", {{"pre", I{1}}}});
        ASSERT_TRUE(more && !errorOf(*more));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT (SELECT group_concat(version) FROM schema_migrations),"
                                 " (SELECT currency1 FROM accounts WHERE user_name = 'eski')",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    std::string versions;  // adopted as 1, then every later migration applied
    for (int v = 1; v <= server::latestSchemaVersion(); ++v) versions += (v > 1 ? "," : "") + std::to_string(v);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))), versions);
    EXPECT_EQ(sqlite3_column_int64(stmt, 1), 9);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(Schema, VersionsAreRecordedOnceAndANewerDatabaseIsRefused) {
    LogCapture logs;
    TempDir dir;
    TestDatabase db(dir.path());
    if (!db.skip().empty()) GTEST_SKIP() << db.skip();
    ASSERT_TRUE(db.problem().empty()) << db.problem();
    const std::string latest = std::to_string(server::latestSchemaVersion());

    ASSERT_EQ(startError(db.address()), "");
    ASSERT_EQ(startError(db.address()), "");  // nothing left to apply the second time
    EXPECT_EQ(db.query("SELECT MAX(version) FROM schema_migrations"), latest);
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM schema_migrations"), latest);
    int migratedLines = 0;
    for (const auto& line : logs.lines()) migratedLines += line.find("schema migrated") != std::string::npos;
    EXPECT_EQ(migratedLines, 1);

    ASSERT_TRUE(db.query("INSERT INTO schema_migrations VALUES(" + std::to_string(server::latestSchemaVersion() + 1) +
                         ", 'from a newer server', 0)"))
        << db.problem();
    std::string error = startError(db.address());
    EXPECT_NE(error.find("schema version " + std::to_string(server::latestSchemaVersion() + 1)), std::string::npos)
        << error;
    EXPECT_NE(error.find("newer tebrun-server"), std::string::npos) << error;
}

TEST(Schema, ServersStartingTogetherMigrateOnce) {
    LogCapture quiet;
    TempDir dir;
    TestDatabase db(dir.path());
    if (!db.skip().empty()) GTEST_SKIP() << db.skip();
    ASSERT_TRUE(db.problem().empty()) << db.problem();
    // Nodes of one service started at the same moment on a new database.
    std::array<std::string, 4> errors;
    std::vector<std::thread> nodes;
    for (std::string& error : errors) nodes.emplace_back([&] { error = startError(db.address()); });
    for (auto& t : nodes) t.join();
    for (const std::string& error : errors) EXPECT_EQ(error, "");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM schema_migrations"), std::to_string(server::latestSchemaVersion()));
}

// [SECTION] Values as stored

class Stored : public ServerFixture {};

TEST_F(Stored, KeysAtTheEdgesOfTheirRangeKeepTheirOrderAcrossARestart) {
    // "chalP" ranks the smallest non-zero distance first and 0 last, keyed as -p and INT64_MIN;
    // "led" of "msg" ranks highest first, negatives included.
    auto a = client(), b = client(), c = client();
    auto ra = registerOn(*a, "edge-a"), rb = registerOn(*b, "edge-b"), rc = registerOn(*c, "edge-c");
    event(*a, "chalP", {{"p", I{0}}});
    event(*b, "chalP", {{"p", I{2147483647}}});
    event(*c, "chalP", {{"p", I{1}}});
    event(*a, "msg", {{"ad", std::string("a")}, {"bas", std::string("")}, {"led", I{-2147483648}}});
    event(*b, "msg", {{"ad", std::string("b")}, {"bas", std::string("")}, {"led", I{-1}}});
    event(*c, "msg", {{"ad", std::string("c")}, {"bas", std::string("")}, {"led", I{5}}});
    auto order = [&](const std::string& board) {
        std::vector<std::string> ids;
        for (const auto& e : top(*a, board)) ids.push_back(e.userId);
        return ids;
    };
    const std::vector<std::string> chalP{rc.userId, rb.userId, ra.userId}, msgled{rc.userId, rb.userId, ra.userId};
    ASSERT_EQ(order("chalP"), chalP);
    ASSERT_EQ(order("msgled"), msgled);
    restartServer();
    a = client();
    ASSERT_TRUE(a->call(protocol::Authenticate{"edge-a", "pw-12345"}));
    EXPECT_EQ(order("chalP"), chalP);
    EXPECT_EQ(order("msgled"), msgled);
}

// [SECTION] PostgreSQL only

class Postgres : public ServerFixture {
protected:
    void SetUp() override {
        if (!postgresRun()) GTEST_SKIP() << "PostgreSQL storage: runs in the postgresql. pass of these tests";
        ServerFixture::SetUp();
    }
    // The test database's address with a password in its user part (the test cluster trusts its
    // socket, so any password signs in).
    std::string withPassword(const std::string& address, const std::string& password) {
        std::string out = address;
        auto at = out.find("://tebrun@");
        if (at != std::string::npos) out.replace(at, 10, "://tebrun:" + password + "@");
        return out;
    }
};

TEST_F(Postgres, PasswordInTheAddressIsNeverLoggedNorInAnError) {
    server_.reset();
    const std::string secret = "Very-Secret-42";
    {
        server::ServerConfig config;
        config.dbPath = withPassword(db_.address(), secret);
        ASSERT_NE(config.dbPath, db_.address());
        config.service.passwordCost = server::PasswordCost::minimal();
        server::Server s(config);
        auto port = s.start("127.0.0.1", 0);
        ASSERT_TRUE(port.ok()) << port.error().message;
        TestClient c(port.value());
        ASSERT_TRUE(c.call(protocol::Register{"secretive", "S", "pw-12345"}));
    }
    const std::string wrong[] = {
        withDatabase(withPassword(db_.admin(), secret), "tebrun_no_such_database"),
        withPassword(db_.address(), "Very%zzSecret"),  // libpq quotes what it cannot decode
    };
    for (const std::string& address : wrong) {
        std::string error = startError(address);
        EXPECT_NE(error, "") << address;
        EXPECT_EQ(error.find("Secret"), std::string::npos) << error;
        EXPECT_NE(error.find("***"), std::string::npos) << error;
    }
    bool listened = false;
    for (const auto& line : logs_.lines()) {
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
        listened = listened || (line.find("listening") != std::string::npos && line.find("***") != std::string::npos);
    }
    EXPECT_TRUE(listened) << "the listening line names the database without its password";
}

TEST_F(Postgres, LostConnectionIsReplacedBeforeTheNextCommit) {
    auto c = client();
    registerOn(*c, "lost");
    auto first = event(*c, "addPre", {{"pre", I{1}}});
    ASSERT_TRUE(first && !errorOf(*first));
    // The database ends the server's connection, as a restart of PostgreSQL between two commits
    // would; the call waits until that backend has gone.
    EXPECT_EQ(db_.query("SELECT COUNT(*) FILTER (WHERE pg_terminate_backend(pid, 5000)) FROM pg_stat_activity"
                        " WHERE datname = current_database() AND pid <> pg_backend_pid()"),
              "1")
        << db_.problem();
    for (int i = 0; i < 3; ++i) {
        auto r = event(*c, "addPre", {{"pre", I{1}}});
        ASSERT_TRUE(r);
        EXPECT_FALSE(errorOf(*r)) << "event " << i << " after the connection was lost";
    }
    bool reconnected = false;
    for (const auto& line : logs_.lines())
        reconnected = reconnected || line.find("storage reconnected") != std::string::npos;
    EXPECT_TRUE(reconnected);
    restartServer();
    auto again = client();
    ASSERT_TRUE(again->call(protocol::Authenticate{"lost", "pw-12345"}));
    EXPECT_EQ(details(*again).currency1, 5 + 4);
}

TEST_F(Postgres, WriteTheDatabaseRefusesFailsOnlyItsOwnOperation) {
    // A rule the service does not know about: the database takes no star balance over 1000.
    ASSERT_TRUE(db_.query("ALTER TABLE accounts ADD CONSTRAINT stars_cap CHECK (currency2 <= 1000)")) << db_.problem();
    auto rich = client(), plain = client();
    registerOn(*rich, "rich");
    registerOn(*plain, "plain");
    // Both players' events in flight together, so that they share commits.
    std::vector<I> richIds, plainIds;
    for (int i = 0; i < 20; ++i) {
        richIds.push_back(rich->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{5000}}}}));
        plainIds.push_back(plain->sendOnly(protocol::LogEvent{"addS1", {{"s1", I{1}}}}));
    }
    for (I id : richIds) {
        auto r = rich->waitReply(id);
        ASSERT_TRUE(r);
        EXPECT_EQ(errorOf(*r), protocol::ErrorCode::kInternal);
    }
    for (I id : plainIds) {
        auto r = plain->waitReply(id);
        ASSERT_TRUE(r);
        EXPECT_FALSE(errorOf(*r));
    }
    restartServer();
    auto a = client(), b = client();
    ASSERT_TRUE(a->call(protocol::Authenticate{"rich", "pw-12345"}));
    ASSERT_TRUE(b->call(protocol::Authenticate{"plain", "pw-12345"}));
    EXPECT_EQ(details(*a).currency2, 0);
    EXPECT_EQ(details(*b).currency2, 20);
}

}  // namespace
}  // namespace servertest
