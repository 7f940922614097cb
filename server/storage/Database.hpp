#pragma once
// The database that `--db` names: a `postgresql://` (or `postgres://`) address is a PostgreSQL
// database, anything else the path of a SQLite file. An address may carry a password; it goes
// to libpq and nowhere else: logs and error messages get `printableDbAddress`.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.hpp"
#include "server/storage/Storage.hpp"

namespace server {

bool isPostgresAddress(std::string_view db);

// `db` as it may be logged or shown: a PostgreSQL address with its password (in the user part
// or as a `password=` parameter) replaced by "***"; a file path as it is.
std::string printableDbAddress(std::string_view db);

// `message` with every spelling of the password of address `db` replaced by "***", for the
// text of a library error that may quote what it could not parse.
std::string hideDbSecrets(std::string message, std::string_view db);

// Opens the storage `db` names, creating the schema or bringing it up to date. Sessions that
// expired before `nowMs` are dropped. The error never holds a password.
base::Result<std::unique_ptr<EngineStorage>> openDatabase(const std::string& db, std::int64_t nowMs);

}  // namespace server
