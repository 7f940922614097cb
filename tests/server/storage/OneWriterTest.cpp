// One server per SQLite file, and the backup of a file a server is writing to.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "server/storage/Database.hpp"
#include "tests/server/ChildServer.hpp"
#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using I = std::int64_t;

server::ServerConfig configFor(const std::string& db) {
    server::ServerConfig config;
    config.dbPath = db;
    config.service.passwordCost = server::PasswordCost::minimal();
    config.service.loginLimits.signupsPerAddress = 0;
    return config;
}

std::string refusal(const std::string& db) {
    server::Server second(configFor(db));
    auto port = second.start("127.0.0.1", 0);
    return port.ok() ? "" : port.error().message;
}

TEST(SqliteFile, SecondServerOnTheFileIsRefusedNamingTheHolder) {
    LogCapture quiet;
    TempDir dir;
    const std::string db = dir.file("one.sqlite");
    {
        server::Server first(configFor(db));
        ASSERT_TRUE(first.start("127.0.0.1", 0).ok());
        const std::string why = refusal(db);
        EXPECT_NE(why.find("database " + db + " is in use by process " + std::to_string(getpid())), std::string::npos)
            << why;
        EXPECT_EQ(server::databaseHolder(db), getpid());
        first.stop();  // a stopped server lets the file go
        EXPECT_EQ(refusal(db), "");
    }
    EXPECT_EQ(server::databaseHolder(db), std::nullopt);

    // Another process: named by its id, and its lock gone with it however it ends.
    ChildServer child(db);
    ASSERT_NE(child.port(), 0) << "the server process did not start";
    const std::string why = refusal(db);
    EXPECT_NE(why.find("is in use by process " + std::to_string(child.pid())), std::string::npos) << why;
    EXPECT_EQ(server::databaseHolder(db), child.pid());
    child.kill9();
    EXPECT_EQ(server::databaseHolder(db), std::nullopt);
    EXPECT_EQ(refusal(db), "");
}

// Runs `tebrun-server backup --db DB OUT`; its exit code.
int backupCommand(const std::string& db, const std::string& out) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(TEBRUN_SERVER_BINARY, TEBRUN_SERVER_BINARY, "backup", "--db", db.c_str(), out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string boardText(const std::vector<protocol::Entry>& entries) {
    std::string text;
    for (const auto& e : entries)
        text += std::to_string(e.rank) + " " + e.userId + " " + e.displayName + " " +
                std::to_string(std::get<I>(e.values.at("p"))) + "\n";
    return text;
}

TEST(SqliteFile, BackupOfARunningServerRestoresTheSameAccountsAndBoards) {
    LogCapture quiet;
    TempDir dir;
    const std::string db = dir.file("live.sqlite");
    const std::string copy = dir.file("copy.sqlite");
    constexpr int kPlayers = 6;
    std::vector<std::string> userIds;
    std::vector<I> lives;
    std::string board;
    std::atomic<I> busyAcked{0};
    std::atomic<I> busySent{0};
    {
        ChildServer live(db);
        ASSERT_NE(live.port(), 0) << "the server process did not start";
        for (int p = 0; p < kPlayers; ++p) {
            TestClient c(live.port());
            auto r = c.call(protocol::Register{"keep" + std::to_string(p), "Keeper " + std::to_string(p), "pw-12345"});
            ASSERT_TRUE(r && std::holds_alternative<protocol::SessionReply>(r->body))
                << (r ? protocol::encodeReply(*r) : std::string("no reply"));
            userIds.push_back(std::get<protocol::SessionReply>(r->body).userId);
            ASSERT_FALSE(errorOf(*c.call(protocol::LogEvent{"bp", {{"p", I{100 * (p + 1)}}}})));
            ASSERT_FALSE(errorOf(*c.call(protocol::LogEvent{"addPre", {{"pre", I{p}}}})));
            auto d = c.call(protocol::AccountDetails{});
            lives.push_back(std::get<protocol::AccountDetailsReply>(d->body).currency1);
        }
        {
            TestClient reader(live.port());
            ASSERT_TRUE(reader.call(protocol::Authenticate{"keep0", "pw-12345"}));
            auto r = reader.call(protocol::LeaderboardData{"bp", 10});
            board = boardText(std::get<protocol::LeaderboardDataReply>(r->body).data);
        }
        ASSERT_EQ(std::count(board.begin(), board.end(), '\n'), kPlayers) << board;

        // A player keeps writing while the copy is taken.
        std::atomic<bool> copied{false};
        std::thread busy([&] {
            TestClient c(live.port());
            auto r = c.call(protocol::Register{"busy", "Busy", "pw-12345"});
            if (!r || !std::holds_alternative<protocol::SessionReply>(r->body)) return;
            while (!copied) {
                ++busySent;
                auto reply = c.call(protocol::LogEvent{"addPre", {{"pre", I{1}}}});
                if (!reply) return;
                if (!errorOf(*reply)) ++busyAcked;
            }
        });
        while (busyAcked < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const I ackedBefore = busyAcked;
        EXPECT_EQ(backupCommand(db, copy), 0);
        copied = true;
        busy.join();
        ASSERT_GE(ackedBefore, 20);
        EXPECT_EQ(server::databaseHolder(copy), std::nullopt) << "the copy is a file of its own, not held";
    }

    server::Server restored(configFor(copy));
    auto port = restored.start("127.0.0.1", 0);
    ASSERT_TRUE(port.ok()) << port.error().message;
    for (int p = 0; p < kPlayers; ++p) {
        TestClient c(port.value());
        auto r = c.call(protocol::Authenticate{"keep" + std::to_string(p), "pw-12345"});
        ASSERT_TRUE(r && std::holds_alternative<protocol::SessionReply>(r->body)) << "player " << p;
        EXPECT_EQ(std::get<protocol::SessionReply>(r->body).userId, userIds[static_cast<std::size_t>(p)]);
        auto d = c.call(protocol::AccountDetails{});
        EXPECT_EQ(std::get<protocol::AccountDetailsReply>(d->body).currency1, lives[static_cast<std::size_t>(p)]);
        if (p == 0) {
            auto b = c.call(protocol::LeaderboardData{"bp", 10});
            EXPECT_EQ(boardText(std::get<protocol::LeaderboardDataReply>(b->body).data), board);
        }
    }
    // The busy player as of one commit between the start of the copy and its end.
    TestClient c(port.value());
    auto r = c.call(protocol::Authenticate{"busy", "pw-12345"});
    ASSERT_TRUE(r && std::holds_alternative<protocol::SessionReply>(r->body));
    const I busyLives = std::get<protocol::AccountDetailsReply>(c.call(protocol::AccountDetails{})->body).currency1;
    EXPECT_GE(busyLives, 5 + 20);
    EXPECT_LE(busyLives, 5 + busySent.load());
}

TEST(SqliteFile, BackupRefusesWhatItCannotCopy) {
    LogCapture quiet;
    TempDir dir;
    EXPECT_EQ(backupCommand(dir.file("missing.sqlite"), dir.file("out.sqlite")), 1);
    EXPECT_EQ(access(dir.file("out.sqlite").c_str(), F_OK), -1) << "nothing is left behind";
    auto pg = server::backupDatabase("postgresql://tebrun@/tebrun", dir.file("out.sqlite"));
    ASSERT_FALSE(pg.ok());
    EXPECT_NE(pg.error().find("pg_dump"), std::string::npos) << pg.error();
    // Not a database: refused, and the file it names is left as it was.
    const std::string junk = dir.file("junk.sqlite");
    FILE* f = std::fopen(junk.c_str(), "w");
    std::fputs("not a database at all, just some text that is long enough to be read", f);
    std::fclose(f);
    EXPECT_EQ(backupCommand(junk, dir.file("out.sqlite")), 1);
    EXPECT_EQ(access(dir.file("out.sqlite").c_str(), F_OK), -1);
}

}  // namespace
}  // namespace servertest
