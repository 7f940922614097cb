#include "server/storage/Migrations.hpp"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "server/log/Log.hpp"

namespace server {

// [SECTION] The migrations, oldest first

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> list{
        {1,
         "accounts, board entries and sessions",
         // The tables as the server created them before migrations were numbered: IF NOT EXISTS
         // adopts such a file as it stands, which makes it version 1 without touching a row.
         {"CREATE TABLE IF NOT EXISTS accounts("
          " user_id TEXT PRIMARY KEY, user_name TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,"
          " password_hash TEXT NOT NULL, currency1 INTEGER NOT NULL, currency2 INTEGER NOT NULL,"
          " stamp_gy INTEGER NOT NULL, stamp_go INTEGER NOT NULL, stamp_sy INTEGER NOT NULL,"
          " stamp_gb INTEGER NOT NULL, created_ms INTEGER NOT NULL) WITHOUT ROWID",
          "CREATE TABLE IF NOT EXISTS board_entries("
          " board TEXT NOT NULL, user_id TEXT NOT NULL, key1 INTEGER NOT NULL, key2 INTEGER NOT NULL,"
          " seq INTEGER NOT NULL, vals TEXT NOT NULL, PRIMARY KEY(board, user_id)) WITHOUT ROWID",
          "CREATE TABLE IF NOT EXISTS sessions("
          " token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires_ms INTEGER NOT NULL) WITHOUT ROWID"},
         // No IF NOT EXISTS here: a foreign table of the same name in the database is an error,
         // not something to write into.
         {"CREATE TABLE accounts("
          " user_id TEXT PRIMARY KEY, user_name TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,"
          " password_hash TEXT NOT NULL, currency1 BIGINT NOT NULL, currency2 BIGINT NOT NULL,"
          " stamp_gy BIGINT NOT NULL, stamp_go BIGINT NOT NULL, stamp_sy BIGINT NOT NULL,"
          " stamp_gb BIGINT NOT NULL, created_ms BIGINT NOT NULL)",
          "CREATE TABLE board_entries("
          " board TEXT NOT NULL, user_id TEXT NOT NULL, key1 BIGINT NOT NULL, key2 BIGINT NOT NULL,"
          " seq BIGINT NOT NULL, vals TEXT NOT NULL, PRIMARY KEY(board, user_id))",
          "CREATE TABLE sessions(token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires_ms BIGINT NOT NULL)"}},
        {2,
         "the day of each account's last daily login reward",
         {"ALTER TABLE accounts ADD COLUMN reward_day INTEGER NOT NULL DEFAULT -1"},
         {"ALTER TABLE accounts ADD COLUMN reward_day BIGINT NOT NULL DEFAULT -1"}},
        {3,
         "the outbox between nodes sharing the database",
         {},  // one SQLite file has one server: nothing to pass on
         // outbox_heads holds each player's last number; taking the next one locks the row until
         // the commit, so a player's rows commit in the order of their numbers, with no gaps.
         {"CREATE TABLE outbox_heads(user_id TEXT PRIMARY KEY, seq BIGINT NOT NULL)",
          "CREATE TABLE outbox(user_id TEXT NOT NULL, seq BIGINT NOT NULL, origin TEXT NOT NULL,"
          " kind TEXT NOT NULL, body TEXT NOT NULL, made_us BIGINT NOT NULL, PRIMARY KEY(user_id, seq))",
          "CREATE INDEX outbox_made ON outbox(made_us)"}},
        {4,
         "challenges, so that a restarted server (or another node) finishes a running duel",
         {"CREATE TABLE challenges(id TEXT PRIMARY KEY, challenger_id TEXT NOT NULL, invited_id TEXT NOT NULL,"
          " state TEXT NOT NULL, end_ms INTEGER NOT NULL, started_ms INTEGER NOT NULL, closed_ms INTEGER NOT NULL,"
          " winner_id TEXT NOT NULL) WITHOUT ROWID"},
         {"CREATE TABLE challenges(id TEXT PRIMARY KEY, challenger_id TEXT NOT NULL, invited_id TEXT NOT NULL,"
          " state TEXT NOT NULL, end_ms BIGINT NOT NULL, started_ms BIGINT NOT NULL, closed_ms BIGINT NOT NULL,"
          " winner_id TEXT NOT NULL)"}},
        {5,
         "one outbox row per commit of a node, board entries and accounts versioned",
         {},
         // One row holds the messages of one transaction of a node, numbered in the node's own
         // sequence: it commits one transaction after another, so its numbers commit in order
         // with no row the nodes share. The old rows, a few minutes' worth that every node has
         // read, are dropped (the nodes of a database are upgraded together). An entry's or an
         // account's version counts its committed updates, under the lock of its row.
         {"ALTER TABLE board_entries ADD COLUMN version BIGINT NOT NULL DEFAULT 0",
          "ALTER TABLE accounts ADD COLUMN version BIGINT NOT NULL DEFAULT 0", "DROP TABLE outbox",
          "DROP TABLE outbox_heads",
          "CREATE TABLE outbox(origin TEXT NOT NULL, seq BIGINT NOT NULL, made_us BIGINT NOT NULL,"
          " body BYTEA NOT NULL, PRIMARY KEY(origin, seq))",
          "CREATE INDEX outbox_made ON outbox(made_us)"}},
    };
    return list;
}

int latestSchemaVersion() { return migrations().empty() ? 0 : migrations().back().version; }

namespace {

// [SECTION] The runner, the same for both engines

// One open transaction on the database being migrated. Statement texts are constants of this
// file; values are bound as parameters.
class Transaction {
public:
    virtual ~Transaction() = default;
    virtual bool exec(const char* sql) = 0;
    virtual std::optional<int> highestVersion() = 0;  // nullopt: not read
    virtual bool record(const Migration& m, std::int64_t nowMs) = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    virtual std::string lastError() = 0;
};

// What differs between the engines around the migrations themselves.
struct EngineSql {
    std::vector<const char*> begin;  // opens the transaction and takes the lock
    const char* migrationTable;
    bool postgres;
};

base::Result<SchemaVersions> applyPending(Transaction& t, const EngineSql& sql, std::int64_t nowMs) {
    auto fail = [&](const std::string& what) {
        base::Error error{what + ": " + t.lastError()};
        t.rollback();
        return error;
    };
    auto refuse = [&](std::string why) {
        t.rollback();
        return base::Error{std::move(why)};
    };
    for (const char* statement : sql.begin)
        if (!t.exec(statement)) return fail("cannot begin the schema migrations");
    if (!t.exec(sql.migrationTable)) return fail("cannot create the migration table");
    const std::optional<int> before = t.highestVersion();
    if (!before) return fail("cannot read the schema version");
    SchemaVersions out{*before, *before};
    const int latest = latestSchemaVersion();
    if (out.before > latest) {
        return refuse("the database has schema version " + std::to_string(out.before) +
                      " but this server knows only up to " + std::to_string(latest) +
                      "; run a newer tebrun-server on it");
    }
    int expected = 1;
    for (const Migration& m : migrations()) {
        if (m.version != expected++)
            return refuse("schema migration " + std::to_string(m.version) + " is out of order");
        if (m.version <= out.before) continue;
        for (const char* statement : sql.postgres ? m.postgresql : m.sqlite)
            if (!t.exec(statement)) return fail("schema migration " + std::to_string(m.version) + " failed");
        if (!t.record(m, nowMs)) return fail("cannot record schema migration " + std::to_string(m.version));
    }
    if (!t.commit()) return fail("cannot commit the schema migrations");
    out.after = latest;
    if (out.after != out.before)
        logLine("info",
                {{"what", "schema migrated"}, {"from", std::to_string(out.before)}, {"to", std::to_string(out.after)}});
    return out;
}

// [SECTION] SQLite

class SqliteTransaction final : public Transaction {
public:
    explicit SqliteTransaction(sqlite3* db) : db_(db) {}
    bool exec(const char* sql) override { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    std::optional<int> highestVersion() override {
        sqlite3_stmt* stmt = nullptr;
        std::optional<int> out;
        if (sqlite3_prepare_v2(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            out = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return out;
    }
    bool record(const Migration& m, std::int64_t nowMs) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "INSERT INTO schema_migrations(version, what, applied_ms) VALUES(?,?,?)", -1, &stmt,
                               nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_int(stmt, 1, m.version);
        sqlite3_bind_text(stmt, 2, m.what, -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 3, nowMs);
        bool ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        return ok;
    }
    bool commit() override { return exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }
    std::string lastError() override { return sqlite3_errmsg(db_); }

private:
    sqlite3* db_;
};

// [SECTION] PostgreSQL

// Any number, the same in every node: the key of the lock that serialises migrations.
constexpr const char* kPostgresLock = "SELECT pg_advisory_xact_lock(7350220001)";

class PostgresTransaction final : public Transaction {
public:
    explicit PostgresTransaction(PGconn* conn) : conn_(conn) {}
    bool exec(const char* sql) override { return check(PQexec(conn_, sql)); }
    std::optional<int> highestVersion() override {
        PGresult* r = PQexec(conn_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        std::optional<int> out;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
            const char* text = PQgetvalue(r, 0, 0);
            int version = 0;
            if (std::from_chars(text, text + PQgetlength(r, 0, 0), version).ec == std::errc{}) out = version;
        }
        PQclear(r);
        return out;
    }
    bool record(const Migration& m, std::int64_t nowMs) override {
        const std::string version = std::to_string(m.version), applied = std::to_string(nowMs);
        const char* values[] = {version.c_str(), m.what, applied.c_str()};
        return check(PQexecParams(conn_,
                                  "INSERT INTO schema_migrations(version, what, applied_ms)"
                                  " VALUES($1::integer, $2::text, $3::bigint)",
                                  3, nullptr, values, nullptr, nullptr, 0));
    }
    bool commit() override {
        // A transaction that failed answers COMMIT with ROLLBACK: only the tag tells.
        PGresult* r = PQexec(conn_, "COMMIT");
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && std::string_view(PQcmdStatus(r)) == "COMMIT";
        PQclear(r);
        return ok;
    }
    void rollback() override { PQclear(PQexec(conn_, "ROLLBACK")); }
    std::string lastError() override {
        std::string message = PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        return message.empty() ? "unknown error" : message;
    }

private:
    bool check(PGresult* r) {
        ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    PGconn* conn_;
};

}  // namespace

base::Result<SchemaVersions> migrateSqlite(sqlite3* db, std::int64_t nowMs) {
    SqliteTransaction t(db);
    const EngineSql sql{{"BEGIN IMMEDIATE"},
                        "CREATE TABLE IF NOT EXISTS schema_migrations("
                        " version INTEGER PRIMARY KEY, what TEXT NOT NULL, applied_ms INTEGER NOT NULL)",
                        false};
    return applyPending(t, sql, nowMs);
}

base::Result<SchemaVersions> migratePostgres(pg_conn* conn, std::int64_t nowMs) {
    PostgresTransaction t(conn);
    const EngineSql sql{{"BEGIN", kPostgresLock},
                        "CREATE TABLE IF NOT EXISTS schema_migrations("
                        " version INTEGER PRIMARY KEY, what TEXT NOT NULL, applied_ms BIGINT NOT NULL)",
                        true};
    return applyPending(t, sql, nowMs);
}

}  // namespace server
