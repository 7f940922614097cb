#pragma once
// Numbered schema migrations, applied when the storage opens. A database lists the versions it
// has in `schema_migrations`; opening applies every later one in a single transaction and
// refuses a database written by a newer server. A migration that has shipped is never edited:
// later tables (the outbox, stored challenges) come as new entries at the end of the list.

#include <cstdint>
#include <vector>

#include "base/Result.hpp"

struct sqlite3;
struct pg_conn;

namespace server {

struct Migration {
    int version;  // 1, 2, 3, ... in list order
    const char* what;
    std::vector<const char*> sqlite;      // statements for SQLite
    std::vector<const char*> postgresql;  // the same change for PostgreSQL
};

const std::vector<Migration>& migrations();
int latestSchemaVersion();

struct SchemaVersions {
    int before = 0;  // 0: a database without a migration table (new, or from a server before them)
    int after = 0;
};

// Bring the database up to `latestSchemaVersion()`: the versions before and after, or why not.
// SQLite holds its write lock for it; on PostgreSQL a transaction-scoped advisory lock makes
// nodes that start together migrate once.
base::Result<SchemaVersions> migrateSqlite(sqlite3* db, std::int64_t nowMs);
base::Result<SchemaVersions> migratePostgres(pg_conn* conn, std::int64_t nowMs);

}  // namespace server
