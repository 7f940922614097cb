#pragma once
// The database of one server test. The server tests run twice (see CMakeLists.txt): on SQLite,
// a file in the test's folder, and with TEBRUN_TEST_DB=postgresql on PostgreSQL, a database of
// its own, dropped after the test, on the cluster ctest started for them (its folder is in the
// file TEBRUN_TEST_POSTGRES_RECORD) or on the one whose "postgres" database TEBRUN_TEST_POSTGRES
// names.

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace servertest {

inline bool postgresRun() {
    const char* engine = std::getenv("TEBRUN_TEST_DB");
    return engine && std::string(engine) == "postgresql";
}

inline bool postgresServerInstalled() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(version.path() / "bin" / "pg_ctl", ec)) return true;
    const char* path = std::getenv("PATH");
    for (std::string rest = path ? path : ""; !rest.empty();) {
        std::size_t colon = rest.find(':');
        if (fs::exists(fs::path(rest.substr(0, colon)) / "pg_ctl", ec)) return true;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

// `address` with its database name replaced by `name`.
inline std::string withDatabase(const std::string& address, const std::string& name) {
    std::size_t start = address.find("://");
    std::size_t slash = address.find('/', start == std::string::npos ? 0 : start + 3);
    std::size_t query = address.find('?');
    std::string tail = query == std::string::npos ? "" : address.substr(query);
    std::string head = address.substr(0, slash == std::string::npos || slash > query ? query : slash);
    return head + "/" + name + tail;
}

class TestDatabase {
public:
    explicit TestDatabase(const std::string& folder) {
        if (!postgresRun()) {
            address_ = folder + "/server.sqlite";
            return;
        }
        admin_ = clusterAddress();
        if (admin_.empty()) {
            if (postgresServerInstalled())
                problem_ =
                    "no PostgreSQL cluster for the tests: ctest starts one in the test postgresql.cluster.start "
                    "(run with ctest, or set TEBRUN_TEST_POSTGRES)";
            else
                skip_ =
                    "no PostgreSQL server binaries are installed (apt-get install postgresql): the PostgreSQL "
                    "run of this test is skipped";
            return;
        }
        static std::atomic<int> count{0};
        name_ = "tebrun_test_" + std::to_string(::getpid()) + "_" + std::to_string(++count);
        // A database of this name can only be left from a crashed test whose process id this is.
        if (!adminExec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)") ||
            !adminExec("CREATE DATABASE " + name_)) {
            name_.clear();
            return;
        }
        address_ = withDatabase(admin_, name_);
    }
    ~TestDatabase() {
        if (!name_.empty()) adminExec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Why the test cannot run here: skip() when the machine has no PostgreSQL at all, problem()
    // when it should have a database and has none.
    const std::string& skip() const { return skip_; }
    const std::string& problem() const { return problem_; }
    bool postgres() const { return !admin_.empty(); }
    const std::string& address() const { return address_; }  // what the server gets as --db
    const std::string& admin() const { return admin_; }      // the cluster's "postgres" database

    // Runs one constant statement on the database as another program would; the first column
    // of the first row comes back ("" for none), nullopt on an error (in problem()).
    std::optional<std::string> query(const std::string& sql) {
        if (postgres()) {
            PGconn* conn = PQconnectdb(address_.c_str());
            PQsetNoticeProcessor(
                conn, [](void*, const char*) {}, nullptr);
            PGresult* r = PQexec(conn, sql.c_str());
            std::optional<std::string> out;
            ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
                out = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
            else
                problem_ = PQerrorMessage(conn);
            PQclear(r);
            PQfinish(conn);
            return out;
        }
        sqlite3* db = nullptr;
        std::optional<std::string> out;
        if (sqlite3_open(address_.c_str(), &db) == SQLITE_OK) {
            out = "";
            char* message = nullptr;
            auto first = [](void* into, int columns, char** values, char**) {
                auto* o = static_cast<std::optional<std::string>*>(into);
                if (o->value().empty() && columns > 0 && values[0]) *o = values[0];
                return 0;
            };
            if (sqlite3_exec(db, sql.c_str(), first, &out, &message) != SQLITE_OK) {
                problem_ = message ? message : "sqlite error";
                out.reset();
            }
            sqlite3_free(message);
        }
        sqlite3_close(db);
        return out;
    }

private:
    static std::string clusterAddress() {
        const char* given = std::getenv("TEBRUN_TEST_POSTGRES");
        if (given && *given) return given;
        std::string folder;
        std::ifstream(TEBRUN_TEST_POSTGRES_RECORD) >> folder;
        std::string address;
        if (!folder.empty()) std::getline(std::ifstream(folder + "/address"), address);
        return address;
    }

    bool adminExec(const std::string& sql) {
        PGconn* conn = PQconnectdb(admin_.c_str());
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* r = PQexec(conn, sql.c_str());
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) problem_ = "cannot prepare the test database: " + std::string(PQerrorMessage(conn));
        PQclear(r);
        PQfinish(conn);
        return ok;
    }

    std::string address_, admin_, name_, skip_, problem_;
};

}  // namespace servertest
