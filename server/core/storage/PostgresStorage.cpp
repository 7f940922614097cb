#include "server/core/storage/PostgresStorage.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <array>
#include <string_view>

#include "server/core/Log.hpp"
#include "server/core/storage/CommitQueue.hpp"
#include "server/core/storage/Database.hpp"
#include "server/core/storage/Migrations.hpp"

namespace server {
namespace {

// [SECTION] Statements: every text is a constant of this file, values go as parameters

constexpr Oid kText = 25;  // pg_type OIDs of the parameters
constexpr Oid kInt8 = 20;

struct StatementText {
    const char* name;
    const char* sql;
    std::vector<Oid> types;
};

const StatementText kInsertAccount{
    "insert_account",
    "INSERT INTO accounts(user_id, user_name, display_name, password_hash, currency1, currency2,"
    " stamp_gy, stamp_go, stamp_sy, stamp_gb, created_ms) VALUES($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11)",
    {kText, kText, kText, kText, kInt8, kInt8, kInt8, kInt8, kInt8, kInt8, kInt8}};
const StatementText kUpdateWallet{
    "update_wallet", "UPDATE accounts SET currency1 = $1, currency2 = $2 WHERE user_id = $3", {kInt8, kInt8, kText}};
const StatementText kUpdateStamps{
    "update_stamps",
    "UPDATE accounts SET stamp_gy = $1, stamp_go = $2, stamp_sy = $3, stamp_gb = $4 WHERE user_id = $5",
    {kInt8, kInt8, kInt8, kInt8, kText}};
const StatementText kUpdateRewardDay{
    "update_reward_day", "UPDATE accounts SET reward_day = $1 WHERE user_id = $2", {kInt8, kText}};
const StatementText kUpsertEntry{
    "upsert_entry",
    "INSERT INTO board_entries(board, user_id, key1, key2, seq, vals) VALUES($1,$2,$3,$4,$5,$6)"
    " ON CONFLICT(board, user_id) DO UPDATE SET key1 = excluded.key1, key2 = excluded.key2,"
    " seq = excluded.seq, vals = excluded.vals",
    {kText, kText, kInt8, kInt8, kInt8, kText}};
const StatementText kUpsertSession{"upsert_session",
                                   "INSERT INTO sessions(token_hash, user_id, expires_ms) VALUES($1,$2,$3)"
                                   " ON CONFLICT(token_hash) DO UPDATE SET expires_ms = excluded.expires_ms",
                                   {kText, kText, kInt8}};
const StatementText* const kStatements[] = {&kInsertAccount,   &kUpdateWallet, &kUpdateStamps,
                                            &kUpdateRewardDay, &kUpsertEntry,  &kUpsertSession};

constexpr const char* kDeleteExpiredSessions = "DELETE FROM sessions WHERE expires_ms < $1::bigint";
constexpr const char* kSelectAccounts =
    "SELECT user_id, user_name, display_name, password_hash, currency1, currency2,"
    " stamp_gy, stamp_go, stamp_sy, stamp_gb, created_ms, reward_day FROM accounts";
constexpr const char* kSelectEntries = "SELECT board, user_id, key1, key2, seq, vals FROM board_entries";
constexpr const char* kSelectSessions = "SELECT token_hash, user_id, expires_ms FROM sessions";

// Commands sent before their results are read. Results wait in the server's socket buffer
// while more commands are sent; reading every so often keeps that buffer from filling, which
// would leave both sides blocked on a write.
constexpr std::size_t kCommandsPerRead = 512;

// The parameters of one statement in binary form: text as its bytes (a NUL byte is refused by
// the server rather than cutting the text short), integers as 8 big-endian bytes.
class Params {
public:
    Params& text(const std::string& v) {
        values_[n_] = v.data();
        lengths_[n_++] = static_cast<int>(v.size());
        return *this;
    }
    Params& integer(std::int64_t v) {
        auto u = static_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) ints_[n_][static_cast<std::size_t>(i)] = static_cast<char>(u >> (56 - 8 * i));
        values_[n_] = ints_[n_].data();
        lengths_[n_++] = 8;
        return *this;
    }
    bool send(PGconn* conn, const StatementText& statement) const {
        static constexpr std::array<int, kMax> binary{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        return PQsendQueryPrepared(conn, statement.name, static_cast<int>(n_), values_.data(), lengths_.data(),
                                   binary.data(), 0) == 1;
    }

private:
    static constexpr std::size_t kMax = 11;
    std::array<const char*, kMax> values_{};
    std::array<int, kMax> lengths_{};
    std::array<std::array<char, 8>, kMax> ints_{};
    std::size_t n_ = 0;
};

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The server's own words for a failed statement: its primary message and SQLSTATE, without the
// detail line, which quotes row values.
std::string statementError(const PGresult* r) {
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    std::string text = primary ? primary : trimmed(PQresultErrorMessage(r));
    if (state) text += std::string(" (") + state + ")";
    return text;
}

// A value of a row read in binary form.
std::string textAt(const PGresult* r, int col) {
    return std::string(PQgetvalue(r, 0, col), static_cast<std::size_t>(PQgetlength(r, 0, col)));
}
bool integerAt(const PGresult* r, int col, std::int64_t& out) {
    if (PQgetlength(r, 0, col) != 8) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(PQgetvalue(r, 0, col));
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u = (u << 8) | b[i];
    out = static_cast<std::int64_t>(u);
    return true;
}

}  // namespace

struct PostgresStorage::Impl {
    std::string address;    // may hold a password: it goes to libpq and nowhere else
    std::string printable;  // the address for logs and errors
    PGconn* conn = nullptr;
    bool down = false;  // the connection was lost and is not back yet (logged once)

    ~Impl() {
        if (conn) PQfinish(conn);
    }

    std::string connectionError() const { return hideDbSecrets(trimmed(PQerrorMessage(conn)), address); }

    // [SECTION] Connection

    // A new connection with durable commits; the statements are prepared separately, as they
    // need the tables.
    base::Status connect() {
        if (conn) PQfinish(conn);
        // Later keys win over what the address says: the text of every value is UTF-8. The
        // timeout comes first, so that the address can set its own.
        const char* keys[] = {"connect_timeout", "dbname", "fallback_application_name", "client_encoding", nullptr};
        const char* values[] = {"10", address.c_str(), "tebrun-server", "UTF8", nullptr};
        conn = PQconnectdbParams(keys, values, 1);
        if (!conn) return base::Error{"cannot connect to PostgreSQL at " + printable + ": out of memory"};
        if (PQstatus(conn) != CONNECTION_OK)
            return base::Error{"cannot connect to PostgreSQL at " + printable + ": " + connectionError()};
        // Notices ("already exists, skipping") would go to standard error, between the log's lines.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        std::string_view encoding =
            PQparameterStatus(conn, "server_encoding") ? PQparameterStatus(conn, "server_encoding") : "";
        if (encoding != "UTF8" && encoding != "SQL_ASCII") {
            return base::Error{"database " + printable + " is encoded in " + std::string(encoding) +
                               "; it must be UTF8 (createdb --encoding=UTF8)"};
        }
        // A commit is acknowledged only once it is on disk: never with synchronous_commit off.
        PGresult* r = PQexec(conn, "SHOW synchronous_commit");
        bool off =
            PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && std::string_view(PQgetvalue(r, 0, 0)) == "off";
        PQclear(r);
        if (off) {
            r = PQexec(conn, "SET synchronous_commit TO on");
            bool set = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!set)
                return base::Error{"cannot turn synchronous_commit on for " + printable + ": " + connectionError()};
            logLine("info", {{"what", "synchronous_commit was off for the server's connection; set to on"}});
        }
        return {};
    }

    base::Status prepare() {
        for (const StatementText* s : kStatements) {
            PGresult* r = PQprepare(conn, s->name, s->sql, static_cast<int>(s->types.size()), s->types.data());
            bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok) return base::Error{std::string("cannot prepare statement ") + s->name + ": " + connectionError()};
        }
        return {};
    }

    // Before a commit: notices a connection the server has closed since the last one, and
    // connects again, so that a restart of the database between two commits fails no write.
    bool ready() {
        if (conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE) {
            // An idle connection has nothing to read unless the server ended it: read what
            // waits (its error, then the end of the stream) without blocking.
            pollfd waiting{PQsocket(conn), POLLIN, 0};
            while (PQstatus(conn) == CONNECTION_OK && ::poll(&waiting, 1, 0) > 0 && PQconsumeInput(conn) == 1) {
            }
            if (PQstatus(conn) == CONNECTION_OK) return true;
        }
        if (!down)
            logLine("error", {{"what", "storage connection lost"}, {"postgresql", conn ? connectionError() : ""}});
        down = true;
        if (!connect() || !prepare()) {
            if (conn) PQfinish(conn);
            conn = nullptr;
            return false;
        }
        down = false;
        logLine("info", {{"what", "storage reconnected"}, {"db", printable}});
        return true;
    }

    // [SECTION] Group commit

    bool send(const WriteRecord& record) {
        return std::visit(
            [this](const auto& r) -> bool {
                using R = std::decay_t<decltype(r)>;
                Params p;
                if constexpr (std::is_same_v<R, AccountRecord>) {
                    p.text(r.userId).text(r.userName).text(r.displayName).text(r.passwordHash);
                    p.integer(r.currency1).integer(r.currency2);
                    for (std::int64_t stamp : r.dayStamps) p.integer(stamp);
                    return p.integer(r.createdMs).send(conn, kInsertAccount);
                } else if constexpr (std::is_same_v<R, WalletRecord>) {
                    return p.integer(r.currency1).integer(r.currency2).text(r.userId).send(conn, kUpdateWallet);
                } else if constexpr (std::is_same_v<R, DayStampsRecord>) {
                    for (std::int64_t stamp : r.dayStamps) p.integer(stamp);
                    return p.text(r.userId).send(conn, kUpdateStamps);
                } else if constexpr (std::is_same_v<R, RewardDayRecord>) {
                    return p.integer(r.day).text(r.userId).send(conn, kUpdateRewardDay);
                } else if constexpr (std::is_same_v<R, EntryRecord>) {
                    p.text(r.board).text(r.userId).integer(r.key1).integer(r.key2).integer(r.seq).text(r.values);
                    return p.send(conn, kUpsertEntry);
                } else {
                    return p.text(r.tokenHash).text(r.userId).integer(r.expiresMs).send(conn, kUpsertSession);
                }
            },
            record);
    }

    static constexpr std::size_t kNone = CommitQueue::kNone;

    // One transaction over the operations included, pipelined: BEGIN, every statement and
    // COMMIT go out together and the results are read as they come, so a commit costs one round
    // trip and one sync of the server's log, not one per statement. A failed statement makes
    // the server skip the rest and answer COMMIT with ROLLBACK: nothing of the batch stays.
    CommitQueue::Attempt attempt(const std::vector<CommitQueue::Operation>& batch, const std::vector<char>& included) {
        CommitQueue::Attempt result;
        std::vector<std::size_t> owner;  // the operation of each command sent (kNone: BEGIN, COMMIT)
        std::size_t read = 0, commitAt = kNone;
        bool failed = false, commitDone = false;
        auto readUpTo = [&](std::size_t end) {
            for (; read < end; ++read) {
                PGresult* r = PQgetResult(conn);
                if (!r) return false;  // no result where one is due: the connection is gone
                ExecStatusType status = PQresultStatus(r);
                if (status == PGRES_FATAL_ERROR && !failed) {
                    failed = true;
                    if (owner[read] != kNone && refusedFor(r)) result.refused = owner[read];
                    logLine("error", {{"what", "storage write failed"}, {"postgresql", statementError(r)}});
                }
                // A transaction that failed answers COMMIT with ROLLBACK: only the tag tells.
                if (read == commitAt)
                    commitDone = status == PGRES_COMMAND_OK && std::string_view(PQcmdStatus(r)) == "COMMIT";
                PQclear(r);
                while ((r = PQgetResult(conn)) != nullptr) PQclear(r);  // the end of this command's results
            }
            return true;
        };
        auto plain = [&](const char* sql) {
            owner.push_back(kNone);
            return PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        };
        auto lost = [&] {
            logLine("error", {{"what", "storage connection lost"}, {"postgresql", connectionError()}});
            // A connection left mid-pipeline cannot be trusted: the next commit connects anew.
            PQfinish(conn);
            conn = nullptr;
            down = true;
            return CommitQueue::Attempt{};
        };

        if (PQenterPipelineMode(conn) != 1) return lost();
        bool sent = plain("BEGIN");
        // After a failed statement the server skips the rest: nothing more is worth sending.
        for (std::size_t i = 0; sent && !failed && i < batch.size(); ++i) {
            if (!included[i]) continue;
            for (const WriteRecord& record : batch[i].records) {
                owner.push_back(i);
                sent = send(record);
                if (sent && owner.size() - read >= kCommandsPerRead)
                    sent = PQsendFlushRequest(conn) == 1 && PQflush(conn) == 0 && readUpTo(owner.size());
                if (!sent || failed) break;
            }
        }
        commitAt = owner.size();
        sent = sent && plain("COMMIT") && PQpipelineSync(conn) == 1 && readUpTo(owner.size());
        if (sent) {
            PGresult* r = PQgetResult(conn);
            sent = r && PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
        }
        if (!sent) return lost();
        PQexitPipelineMode(conn);
        result.committed = !failed && commitDone;
        if (PQtransactionStatus(conn) != PQTRANS_IDLE) PQclear(PQexec(conn, "ROLLBACK"));
        if (!result.committed && !failed)
            logLine("error", {{"what", "storage commit failed"}, {"postgresql", connectionError()}});
        return result;
    }

    // A statement refused for what it holds (a data exception, a constraint, a rule a trigger
    // raises); anything else (a full disk, an I/O error, an administrator's shutdown) fails
    // whatever the transaction holds.
    static bool refusedFor(const PGresult* r) {
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        if (!state) return false;
        const std::string_view code(state);
        return code.starts_with("22") || code.starts_with("23") || code == "P0001";
    }

    CommitQueue::Attempt commitBatch(const std::vector<CommitQueue::Operation>& batch,
                                     const std::vector<char>& included) {
        if (!ready()) return {};
        return attempt(batch, included);
    }

    // [SECTION] Load

    // Runs `sql` and hands each row to `row` as it arrives, so a large table is never held
    // twice in memory.
    template <class Row>
    base::Status eachRow(const char* sql, Row&& row) {
        if (PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 1) != 1)
            return base::Error{"cannot read the database: " + connectionError()};
        PQsetSingleRowMode(conn);
        base::Status result;
        while (PGresult* r = PQgetResult(conn)) {  // every result is read, also after a failure
            ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_SINGLE_TUPLE && result) {
                if (!row(r)) result = base::Error{std::string("unexpected value in the database: ") + sql};
            } else if (status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE && result) {
                result = base::Error{"cannot read the database: " + statementError(r)};
            }
            PQclear(r);
        }
        return result;
    }
};

PostgresStorage::PostgresStorage(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)),
      queue_(std::make_unique<CommitQueue>([impl = impl_.get()](const auto& batch, const auto& included) {
          return impl->commitBatch(batch, included);
      })) {}

PostgresStorage::~PostgresStorage() { close(); }

base::Result<std::unique_ptr<PostgresStorage>> PostgresStorage::open(const std::string& address, std::int64_t nowMs) {
    auto impl = std::make_unique<Impl>();
    impl->address = address;
    impl->printable = printableDbAddress(address);
    if (auto connected = impl->connect(); !connected) return base::Error{connected.error()};
    if (auto migrated = migratePostgres(impl->conn, nowMs); !migrated)
        return base::Error{"database " + impl->printable + ": " + hideDbSecrets(migrated.error(), address)};
    // Sessions past their expiry are of no use; drop them while opening.
    const std::string now = std::to_string(nowMs);
    const char* values[] = {now.c_str()};
    PQclear(PQexecParams(impl->conn, kDeleteExpiredSessions, 1, nullptr, values, nullptr, nullptr, 0));
    if (auto prepared = impl->prepare(); !prepared) return base::Error{prepared.error()};
    return std::unique_ptr<PostgresStorage>(new PostgresStorage(std::move(impl)));
}

base::Result<LoadedState> PostgresStorage::load() {
    // Runs before any write is submitted, so the writer thread is idle on the connection.
    Impl& s = *impl_;
    if (!s.conn) return base::Error{"not connected to " + s.printable};
    // One snapshot for the three tables, though other nodes may be writing.
    PGresult* begin = PQexec(s.conn, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    bool begun = PQresultStatus(begin) == PGRES_COMMAND_OK;
    PQclear(begin);
    if (!begun) return base::Error{"cannot read the database: " + s.connectionError()};
    LoadedState out;
    base::Status read = s.eachRow(kSelectAccounts, [&](const PGresult* r) {
        AccountRecord a;
        a.userId = textAt(r, 0);
        a.userName = textAt(r, 1);
        a.displayName = textAt(r, 2);
        a.passwordHash = textAt(r, 3);
        bool fine = integerAt(r, 4, a.currency1) && integerAt(r, 5, a.currency2);
        for (int i = 0; i < 4; ++i) fine = fine && integerAt(r, 6 + i, a.dayStamps[static_cast<std::size_t>(i)]);
        fine = fine && integerAt(r, 10, a.createdMs) && integerAt(r, 11, a.rewardDay);
        out.accounts.push_back(std::move(a));
        return fine;
    });
    if (read) {
        read = s.eachRow(kSelectEntries, [&](const PGresult* r) {
            EntryRecord e{textAt(r, 0), textAt(r, 1), 0, 0, 0, textAt(r, 5)};
            bool fine = integerAt(r, 2, e.key1) && integerAt(r, 3, e.key2) && integerAt(r, 4, e.seq);
            out.entries.push_back(std::move(e));
            return fine;
        });
    }
    if (read) {
        read = s.eachRow(kSelectSessions, [&](const PGresult* r) {
            SessionRecord session{textAt(r, 0), textAt(r, 1), 0};
            bool fine = integerAt(r, 2, session.expiresMs);
            out.sessions.push_back(std::move(session));
            return fine;
        });
    }
    PQclear(PQexec(s.conn, read ? "COMMIT" : "ROLLBACK"));
    if (!read) return base::Error{read.error()};
    return out;
}

bool PostgresStorage::submit(std::string owner, std::vector<WriteRecord> records, WriteDone done) {
    return queue_->submit(std::move(owner), std::move(records), std::move(done));
}

void PostgresStorage::dropQueued(const std::string& owner) { queue_->dropQueued(owner); }

void PostgresStorage::close() {
    if (!queue_->close()) return;
    if (impl_->conn) PQfinish(impl_->conn);
    impl_->conn = nullptr;
}

void PostgresStorage::setCallbackScope(std::function<void()> enter, std::function<void()> leave) {
    queue_->setCallbackScope(std::move(enter), std::move(leave));
}

StorageStats PostgresStorage::stats() const { return queue_->stats(); }

}  // namespace server
