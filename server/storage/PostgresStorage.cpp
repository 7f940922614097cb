#include "server/storage/PostgresStorage.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "server/log/Log.hpp"
#include "server/storage/CommitQueue.hpp"
#include "server/storage/Database.hpp"
#include "server/storage/Migrations.hpp"

namespace server {
namespace {

// [SECTION] Statements: every text is a constant of this file, values go as parameters

constexpr Oid kText = 25;  // pg_type OIDs of the parameters
constexpr Oid kInt8 = 20;
constexpr Oid kBytea = 17;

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
// The account's and the entry's versions count their committed updates: the lock of the row
// orders them as the database does.
const StatementText kUpdateWallet{"update_wallet",
                                  "UPDATE accounts SET currency1 = $1, currency2 = $2, version = version + 1"
                                  " WHERE user_id = $3 RETURNING version",
                                  {kInt8, kInt8, kText}};
const StatementText kUpdateStamps{
    "update_stamps",
    "UPDATE accounts SET stamp_gy = $1, stamp_go = $2, stamp_sy = $3, stamp_gb = $4, version = version + 1"
    " WHERE user_id = $5 RETURNING version",
    {kInt8, kInt8, kInt8, kInt8, kText}};
const StatementText kUpdateRewardDay{
    "update_reward_day",
    "UPDATE accounts SET reward_day = $1, version = version + 1 WHERE user_id = $2 RETURNING version",
    {kInt8, kText}};
const StatementText kUpsertEntry{
    "upsert_entry",
    "INSERT INTO board_entries(board, user_id, key1, key2, seq, vals, version) VALUES($1,$2,$3,$4,$5,$6,1)"
    " ON CONFLICT(board, user_id) DO UPDATE SET key1 = excluded.key1, key2 = excluded.key2,"
    " seq = excluded.seq, vals = excluded.vals, version = board_entries.version + 1 RETURNING version",
    {kText, kText, kInt8, kInt8, kInt8, kText}};
// An entry that may be stored once only: a second one breaks the key (23505).
const StatementText kInsertEntry{
    "insert_entry",
    "INSERT INTO board_entries(board, user_id, key1, key2, seq, vals, version) VALUES($1,$2,$3,$4,$5,$6,1)"
    " RETURNING version",
    {kText, kText, kInt8, kInt8, kInt8, kText}};
constexpr const char* kEntryTaken = "23505";
const StatementText kUpsertSession{"upsert_session",
                                   "INSERT INTO sessions(token_hash, user_id, expires_ms) VALUES($1,$2,$3)"
                                   " ON CONFLICT(token_hash) DO UPDATE SET expires_ms = excluded.expires_ms",
                                   {kText, kText, kInt8}};
const StatementText kInsertChallenge{
    "insert_challenge",
    "INSERT INTO challenges(id, challenger_id, invited_id, state, end_ms, started_ms, closed_ms, winner_id)"
    " VALUES($1,$2,$3,$4,$5,$6,$7,$8)",
    {kText, kText, kText, kText, kInt8, kInt8, kInt8, kText}};
// A step of a challenge moves its row only from the state it was worked out on; when the row is
// elsewhere already (another node, or this one before a restart, took a step first) the
// division by the rows moved fails the statement (22012), which refuses the operation alone.
constexpr const char* kChallengeLost = "22012";
const StatementText kMoveChallenge{
    "move_challenge",
    "WITH moved AS (UPDATE challenges SET state = $1, started_ms = $2, closed_ms = $3, winner_id = $4"
    " WHERE id = $5 AND state = $6 RETURNING 1) SELECT 1 / (SELECT count(*)::integer FROM moved)",
    {kText, kInt8, kInt8, kText, kText, kText}};
// One row per transaction of a node, numbered in the node's own sequence: the node commits one
// transaction after another, so its rows commit in the order of their numbers.
const StatementText kInsertOutbox{"insert_outbox",
                                  "INSERT INTO outbox(origin, seq, made_us, body) VALUES($1,$2,$3,$4)",
                                  {kText, kInt8, kInt8, kBytea}};
// Sent at the commit, in commit order; only a wake-up: the rows are read from the table.
const StatementText kNotifyOutbox{"notify_outbox", "SELECT pg_notify('tebrun_outbox', $1)", {kText}};
const StatementText* const kStatements[] = {&kInsertAccount,   &kUpdateWallet,  &kUpdateStamps, &kUpdateRewardDay,
                                            &kUpsertEntry,     &kUpsertSession, &kInsertOutbox, &kNotifyOutbox,
                                            &kInsertChallenge, &kMoveChallenge, &kInsertEntry};

constexpr const char* kDeleteExpiredSessions = "DELETE FROM sessions WHERE expires_ms < $1::bigint";
constexpr const char* kSelectAccounts =
    "SELECT user_id, user_name, display_name, password_hash, currency1, currency2,"
    " stamp_gy, stamp_go, stamp_sy, stamp_gb, created_ms, reward_day FROM accounts";
constexpr const char* kSelectEntries = "SELECT board, user_id, key1, key2, seq, vals, version FROM board_entries";
constexpr const char* kSelectSessions = "SELECT token_hash, user_id, expires_ms FROM sessions";
constexpr const char* kSelectHeads = "SELECT origin, max(seq) FROM outbox GROUP BY origin";
constexpr const char* kSelectChallenges =
    "SELECT id, challenger_id, invited_id, state, end_ms, started_ms, closed_ms, winner_id FROM challenges";
constexpr const char* kDeleteOldChallenges =
    "DELETE FROM challenges WHERE (CASE state WHEN 'issued' THEN end_ms WHEN 'running' THEN started_ms"
    " ELSE closed_ms END) < $1::bigint";

// Commands sent before their results are read. Results wait in the server's socket buffer
// while more commands are sent; reading every so often keeps that buffer from filling, which
// would leave both sides blocked on a write.
constexpr std::size_t kCommandsPerRead = 512;

// The parameters of one statement in binary form: text as its bytes (a NUL byte is refused by
// the server rather than cutting the text short), integers as 8 big-endian bytes.
class Params {
public:
    Params& text(const std::string& v) { return bytes(v); }
    Params& bytes(const std::string& v) {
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

// A value of a row read in binary form (the first row's, unless told).
std::string textAt(const PGresult* r, int col) {
    return std::string(PQgetvalue(r, 0, col), static_cast<std::size_t>(PQgetlength(r, 0, col)));
}
bool integerIn(const PGresult* r, int row, int col, std::int64_t& out) {
    if (PQgetlength(r, row, col) != 8) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col));
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u = (u << 8) | b[i];
    out = static_cast<std::int64_t>(u);
    return true;
}
bool integerAt(const PGresult* r, int col, std::int64_t& out) { return integerIn(r, 0, col, out); }

}  // namespace

struct PostgresStorage::Impl {
    std::string address;    // may hold a password: it goes to libpq and nowhere else
    std::string printable;  // the address for logs and errors
    PGconn* conn = nullptr;
    bool down = false;                // the connection was lost and is not back yet (logged once)
    std::string node = randomNode();  // names this server's outbox rows and wake-ups
    std::int64_t rowSeq = 0;          // the number of this node's last outbox row
    std::int64_t rowUs = 0;           // when it was made: the rows' times only grow
    // Each node's last outbox number as the loaded state holds it: rows up to it are in it.
    std::unordered_map<std::string, std::int64_t> loadedHeads;
    std::int64_t loadedUs = 0;  // when the state was read

    static std::int64_t nowUs() {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    static std::string randomNode() {
        std::random_device random;
        char text[17];
        std::snprintf(text, sizeof text, "%08x%08x", random(), random());
        return text;
    }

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
                    return p.send(conn, r.once ? kInsertEntry : kUpsertEntry);
                } else if constexpr (std::is_same_v<R, SessionRecord>) {
                    return p.text(r.tokenHash).text(r.userId).integer(r.expiresMs).send(conn, kUpsertSession);
                } else if constexpr (std::is_same_v<R, ChallengeRecord>) {
                    if (r.from.empty()) {
                        p.text(r.id).text(r.challengerId).text(r.invitedId).text(r.state);
                        p.integer(r.endMs).integer(r.startedMs).integer(r.closedMs).text(r.winnerId);
                        return p.send(conn, kInsertChallenge);
                    }
                    p.text(r.state).integer(r.startedMs).integer(r.closedMs).text(r.winnerId).text(r.id).text(r.from);
                    return p.send(conn, kMoveChallenge);
                } else if constexpr (std::is_same_v<R, OutboxRecord>) {
                    p.text(r.userId).text(node).text(r.kind).text(r.body).integer(r.madeUs);
                    return p.send(conn, kInsertOutbox);
                } else {
                    static_assert(always_false<R>, "a record kind the PostgreSQL engine does not store");
                }
            },
            record);
    }

    static constexpr std::size_t kNone = CommitQueue::kNone;

    // The version the transaction gives a record that has one (a board entry, an account's
    // wallet, day stamps or reward day).
    static std::int64_t* versionOf(const WriteRecord& record) {
        return std::visit(
            [](const auto& r) -> std::int64_t* {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, EntryRecord> || std::is_same_v<R, WalletRecord> ||
                              std::is_same_v<R, DayStampsRecord> || std::is_same_v<R, RewardDayRecord>)
                    return &r.version;
                else if constexpr (std::is_same_v<R, AccountRecord> || std::is_same_v<R, SessionRecord> ||
                                   std::is_same_v<R, OutboxRecord> || std::is_same_v<R, ChallengeRecord>)
                    return nullptr;
                else
                    static_assert(always_false<R>, "a record kind with no word on whether it has a version");
            },
            record);
    }

    // What the messages of one transaction make for the other nodes: one outbox row, each
    // message framed as "kind madeUs userBytes bodyBytes versions [version ...]\n" followed by
    // the user id and the body (a state message carries the versions of its operation's
    // versioned records, in their order).
    static void frame(const OutboxRecord& out, const std::vector<WriteRecord>& records, std::string& body) {
        std::vector<std::int64_t> versions;
        if (out.kind == "state")
            for (const WriteRecord& record : records)
                if (const std::int64_t* v = versionOf(record)) versions.push_back(*v);
        body += out.kind;
        for (std::int64_t n : {out.madeUs, static_cast<std::int64_t>(out.userId.size()),
                               static_cast<std::int64_t>(out.body.size()), static_cast<std::int64_t>(versions.size())})
            body += ' ' + std::to_string(n);
        for (std::int64_t v : versions) body += ' ' + std::to_string(v);
        body += '\n';
        body += out.userId;
        body += out.body;
    }

    // One transaction over the operations included, pipelined: BEGIN, every statement and
    // COMMIT go out together and the results are read as they come, so a commit costs one round
    // trip and one sync of the server's log, not one per statement (two with messages for the
    // other nodes: the records' versions are read before their row is written). A failed
    // statement makes the server skip the rest and answer COMMIT with ROLLBACK: nothing of the
    // batch stays.
    CommitQueue::Attempt attempt(const std::vector<CommitQueue::Operation>& batch, const std::vector<char>& included) {
        CommitQueue::Attempt result;
        std::vector<std::size_t> owner;       // the operation of each command sent (kNone: BEGIN, COMMIT)
        std::vector<std::int64_t*> versions;  // of each command: the version its record gets
        std::vector<std::size_t> messages;    // operations with messages for the other nodes
        // Of each command: the flag its record raises when the stored row refuses it (a challenge
        // step taken elsewhere first, an entry stored once already), and the SQLSTATE that tells.
        std::vector<std::pair<bool*, const char*>> refusals;
        std::size_t read = 0, commitAt = kNone;
        bool failed = false, commitDone = false;
        auto readUpTo = [&](std::size_t end) {
            for (; read < end; ++read) {
                PGresult* r = PQgetResult(conn);
                if (!r) return false;  // no result where one is due: the connection is gone
                ExecStatusType status = PQresultStatus(r);
                if (read > commitAt) {  // a wake-up after the commit: its failure fails no write
                    if (status == PGRES_FATAL_ERROR)
                        logLine("error", {{"what", "outbox wake-up failed"}, {"postgresql", statementError(r)}});
                } else if (status == PGRES_FATAL_ERROR && !failed) {
                    failed = true;
                    if (owner[read] != kNone && refusedFor(r)) result.refused = owner[read];
                    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                    if (read < refusals.size() && refusals[read].first && state &&
                        std::string_view(state) == refusals[read].second)
                        *refusals[read].first = true;
                    logLine("error", {{"what", "storage write failed"}, {"postgresql", statementError(r)}});
                }
                // A transaction that failed answers COMMIT with ROLLBACK: only the tag tells.
                if (read == commitAt)
                    commitDone = status == PGRES_COMMAND_OK && std::string_view(PQcmdStatus(r)) == "COMMIT";
                if (read < versions.size() && versions[read] && status == PGRES_TUPLES_OK && PQntuples(r) == 1)
                    *versions[read] = std::atoll(PQgetvalue(r, 0, 0));
                PQclear(r);
                while ((r = PQgetResult(conn)) != nullptr) PQclear(r);  // the end of this command's results
            }
            return true;
        };
        auto plain = [&](const char* sql) {
            owner.push_back(kNone);
            return PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        };
        auto flushAndRead = [&] {
            return PQsendFlushRequest(conn) == 1 && PQflush(conn) == 0 && readUpTo(owner.size());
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
            bool message = false;
            for (const WriteRecord& record : batch[i].records) {
                if (std::holds_alternative<OutboxRecord>(record)) {
                    message = true;
                    continue;
                }
                owner.push_back(i);
                versions.resize(owner.size());
                versions.back() = versionOf(record);
                refusals.resize(owner.size());
                if (const auto* move = std::get_if<ChallengeRecord>(&record); move && !move->from.empty())
                    refusals.back() = {&move->lost, kChallengeLost};
                else if (const auto* entry = std::get_if<EntryRecord>(&record); entry && entry->once)
                    refusals.back() = {&entry->taken, kEntryTaken};
                sent = send(record);
                if (sent && owner.size() - read >= kCommandsPerRead) sent = flushAndRead();
                if (!sent || failed) break;
            }
            if (message) messages.push_back(i);
        }
        // The messages go in one row, numbered in this node's sequence. The records' versions are
        // in it: their results are read first.
        const bool outbox = !messages.empty();
        if (outbox && sent && !failed) sent = flushAndRead();
        if (outbox && sent && !failed) {
            std::string body;
            for (std::size_t i : messages)
                for (const WriteRecord& record : batch[i].records)
                    if (const auto* out = std::get_if<OutboxRecord>(&record)) frame(*out, batch[i].records, body);
            // Each transaction tried takes the next number: one that may have committed unseen
            // (a connection lost at its COMMIT) is never numbered twice.
            rowUs = std::max(rowUs + 1, nowUs());
            owner.push_back(kNone);
            sent = Params().text(node).integer(++rowSeq).integer(rowUs).bytes(body).send(conn, kInsertOutbox);
        }
        commitAt = owner.size();
        sent = sent && plain("COMMIT");
        // The wake-up goes after the commit, in a statement of its own: a transaction that
        // notifies holds a lock every node's notifying commits share until it is durable, which
        // would make the nodes commit one after another. A node that dies between its commit and
        // this wakes nobody: the others read its rows with the next ones of any node, or when
        // they catch up.
        if (outbox && sent) {
            owner.push_back(kNone);
            sent = Params().text(node).send(conn, kNotifyOutbox);
        }
        sent = sent && PQpipelineSync(conn) == 1 && readUpTo(owner.size());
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

// [SECTION] Following the outbox: what the other nodes commit

// On a connection of its own: LISTEN wakes it, the rows come from the table. Each node's rows are
// read past the last of its numbers handed on, so every message is handed on once. A wake-up
// reads the rows of the node that sent it and of every node heard from lately (one that died
// between its commit and its wake-up woke nobody); a node that lost its connection reads, once
// back, the rows of every node it knows, and those of nodes it does not know made in the time it
// may have missed.
class OutboxFollower {
public:
    using Handler = std::function<void(std::vector<OutboxRow>&)>;
    OutboxFollower(const PostgresStorage::Impl& storage, Handler handler, std::int64_t keepUs)
        : address_(storage.address),
          printable_(storage.printable),
          node_(storage.node),
          sinceUs_(storage.loadedUs - kMarginUs),
          keepUs_(keepUs),
          handler_(std::move(handler)) {
        for (const auto& [origin, seq] : storage.loadedHeads) origins_[origin] = Origin{seq, storage.loadedUs};
        thread_ = std::thread([this] { run(); });
    }
    ~OutboxFollower() {
        stop_ = true;
        thread_.join();
        if (conn_) PQfinish(conn_);
    }

private:
    // The messages of one outbox row (see PostgresStorage::Impl::frame); false when it is not one
    // this server writes.
    static bool unframe(std::string_view body, std::vector<OutboxRow>& out) {
        std::vector<OutboxRow> rows;
        while (!body.empty()) {
            const auto eol = body.find('\n');
            if (eol == std::string_view::npos) return false;
            std::string_view head = body.substr(0, eol);
            body.remove_prefix(eol + 1);
            auto number = [&](std::int64_t& v) {
                const auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), v);
                if (ec != std::errc{} || v < 0) return false;
                head.remove_prefix(static_cast<std::size_t>(end - head.data()));
                if (head.empty()) return true;
                if (head.front() != ' ') return false;
                head.remove_prefix(1);
                return true;
            };
            OutboxRow row;
            const auto space = head.find(' ');
            if (space == std::string_view::npos) return false;
            row.kind = head.substr(0, space);
            head.remove_prefix(space + 1);
            std::int64_t userBytes = 0, bodyBytes = 0, versions = 0;
            if (!number(row.madeUs) || !number(userBytes) || !number(bodyBytes) || !number(versions) ||
                versions > static_cast<std::int64_t>(head.size()))
                return false;
            row.versions.resize(static_cast<std::size_t>(versions));
            for (std::int64_t& v : row.versions)
                if (!number(v)) return false;
            if (!head.empty() || userBytes > static_cast<std::int64_t>(body.size()) ||
                bodyBytes > static_cast<std::int64_t>(body.size()) - userBytes)
                return false;
            row.userId = body.substr(0, static_cast<std::size_t>(userBytes));
            row.body = body.substr(static_cast<std::size_t>(userBytes), static_cast<std::size_t>(bodyBytes));
            body.remove_prefix(static_cast<std::size_t>(userBytes + bodyBytes));
            rows.push_back(std::move(row));
        }
        std::move(rows.begin(), rows.end(), std::back_inserter(out));
        return true;
    }

    // How far before the last moment it heard from the database a node reads again once back: a
    // row is stamped when it is made, and commits a little later.
    static constexpr std::int64_t kMarginUs = 30'000'000;
    static constexpr std::int64_t kPruneEveryUs = 10'000'000;
    // The nodes read on every wake-up: those heard from in this long.
    static constexpr std::int64_t kLatelyUs = 600'000'000;

    struct Origin {
        std::int64_t seq = 0;      // its last number handed on
        std::int64_t heardUs = 0;  // when it was last heard from
    };
    struct Commit {
        std::string origin;
        std::int64_t seq = 0;
        std::int64_t madeUs = 0;
        std::string body;
    };

    static std::int64_t nowUs() { return PostgresStorage::Impl::nowUs(); }

    std::string connectionError() const {
        return conn_ ? hideDbSecrets(trimmed(PQerrorMessage(conn_)), address_) : std::string("not connected");
    }

    bool connect() {
        if (conn_) PQfinish(conn_);
        const char* keys[] = {"connect_timeout", "dbname", "fallback_application_name", "client_encoding", nullptr};
        const char* values[] = {"5", address_.c_str(), "tebrun-server outbox", "UTF8", nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) return false;
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // Small reads, many a second: no parallel workers to start for each.
        PQclear(PQexec(conn_, "SET max_parallel_workers_per_gather = 0"));
        PGresult* r = PQexec(conn_, "LISTEN tebrun_outbox");
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }

    // Rows past what was handed on: of the nodes in `woken` and of those heard from lately; when
    // catching up, of every node known, and every row of the others made since `sinceUs`.
    bool read(const std::unordered_set<std::string>& woken, bool catchUp, std::int64_t sinceUs) {
        const std::int64_t now = nowUs();
        std::string names = "{", after = "{";
        auto add = [&](const std::string& origin, std::int64_t seq) {
            if (names.size() > 1) names += ',', after += ',';
            names += '"' + origin + '"';
            after += std::to_string(seq);
        };
        for (const auto& [origin, o] : origins_)
            if (catchUp || o.heardUs > now - kLatelyUs || woken.contains(origin)) add(origin, o.seq);
        for (const std::string& origin : woken)
            if (!origins_.contains(origin)) add(origin, 0);
        names += '}', after += '}';
        for (const std::string& origin : woken) origins_[origin].heardUs = now;
        // One index range per node (LATERAL): a join the planner may turn into a scan of the
        // whole table. Catching up, the nodes not known yet in the same snapshot.
        static constexpr const char* kPast =
            "SELECT o.origin, o.seq, o.made_us, o.body"
            " FROM unnest($1::text[], $2::bigint[]) AS w(origin, after) CROSS JOIN LATERAL"
            " (SELECT origin, seq, made_us, body FROM outbox"
            "  WHERE outbox.origin = w.origin AND outbox.seq > w.after) o";
        static const std::string kPastAndSince = std::string(kPast) +
                                                 " UNION ALL SELECT origin, seq, made_us, body FROM outbox"
                                                 " WHERE made_us > $3::bigint AND origin <> $4 AND origin <> ALL($1)";
        const std::string since = std::to_string(sinceUs);
        const char* values[] = {names.c_str(), after.c_str(), since.c_str(), node_.c_str()};
        PGresult* r = PQexecParams(conn_, catchUp ? kPastAndSince.c_str() : kPast, catchUp ? 4 : 2, nullptr, values,
                                   nullptr, nullptr, 1);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        std::vector<Commit> commits;
        std::size_t broken = 0;
        if (ok) {
            for (int i = 0; i < PQntuples(r); ++i) {
                Commit c;
                c.origin.assign(PQgetvalue(r, i, 0), static_cast<std::size_t>(PQgetlength(r, i, 0)));
                c.body.assign(PQgetvalue(r, i, 3), static_cast<std::size_t>(PQgetlength(r, i, 3)));
                if (!integerIn(r, i, 1, c.seq) || !integerIn(r, i, 2, c.madeUs)) {
                    ++broken;
                    continue;
                }
                commits.push_back(std::move(c));
            }
        } else {
            logLine("error", {{"what", "outbox read failed"}, {"postgresql", statementError(r)}});
        }
        PQclear(r);
        // Each node's rows in its own order, past what was handed on; then all of them in the
        // order they were made, so that a player who moved from one node to another has their
        // changes applied in the order they made them.
        std::sort(commits.begin(), commits.end(), [](const Commit& a, const Commit& b) {
            return std::tie(a.origin, a.seq) < std::tie(b.origin, b.seq);
        });
        std::erase_if(commits, [&](const Commit& c) {
            Origin& o = origins_[c.origin];
            if (c.seq <= o.seq) return true;  // handed on already
            o.seq = c.seq;
            o.heardUs = now;
            return false;
        });
        std::stable_sort(commits.begin(), commits.end(),
                         [](const Commit& a, const Commit& b) { return a.madeUs < b.madeUs; });
        std::vector<OutboxRow> rows;
        for (const Commit& c : commits)
            if (!unframe(c.body, rows)) ++broken;
        if (broken) logLine("error", {{"what", "outbox rows not understood"}, {"count", std::to_string(broken)}});
        if (!rows.empty()) handler_(rows);
        return ok;
    }

    void prune() {
        const std::string before = std::to_string(nowUs() - keepUs_);
        const char* values[] = {before.c_str()};
        PQclear(PQexecParams(conn_, "DELETE FROM outbox WHERE made_us < $1::bigint", 1, nullptr, values, nullptr,
                             nullptr, 0));
    }

    void run() {
        bool down = false;
        std::int64_t lastPruneUs = 0;
        auto backoff = std::chrono::milliseconds(50);
        while (!stop_) {
            if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
                const std::int64_t lostAtUs = nowUs();
                if (!connect()) {
                    if (!down)
                        logLine("error", {{"what", "outbox connection lost"}, {"postgresql", connectionError()}});
                    down = true;
                    std::this_thread::sleep_for(backoff);
                    backoff = std::min(backoff * 2, std::chrono::milliseconds(1000));
                    continue;
                }
                // Listening again: what was committed meanwhile, and since the state was loaded
                // on the first time.
                if (down) logLine("info", {{"what", "outbox reconnected"}, {"db", printable_}});
                down = false;
                backoff = std::chrono::milliseconds(50);
                if (!read({}, true, sinceUs_)) continue;
                sinceUs_ = lostAtUs - kMarginUs;
            }
            std::unordered_set<std::string> woken;
            auto wakeUps = [&] {
                while (PGnotify* n = PQnotifies(conn_)) {
                    // The node that committed rows.
                    std::string_view payload(n->extra);
                    payload = payload.substr(0, payload.find(' '));
                    if (!payload.empty() && payload != node_) woken.emplace(payload);
                    PQfreemem(n);
                }
            };
            // Wake-ups that came with the last read's answer wait in libpq, not on the socket.
            wakeUps();
            if (woken.empty()) {
                pollfd waiting{PQsocket(conn_), POLLIN, 0};
                ::poll(&waiting, 1, 200);
                if (PQconsumeInput(conn_) != 1) {
                    sinceUs_ = std::min(sinceUs_, heardUs_ - kMarginUs);
                    continue;  // lost: connect again above
                }
                wakeUps();
            }
            heardUs_ = nowUs();
            sinceUs_ = heardUs_ - kMarginUs;
            if (!woken.empty()) read(woken, false, 0);
            if (keepUs_ > 0 && heardUs_ - lastPruneUs > std::min(kPruneEveryUs, keepUs_ / 2)) {
                prune();
                lastPruneUs = heardUs_;
            }
        }
    }

    std::string address_, printable_, node_;
    PGconn* conn_ = nullptr;
    std::unordered_map<std::string, Origin> origins_;  // the other nodes, by name
    std::int64_t sinceUs_;
    std::int64_t heardUs_ = 0;
    std::int64_t keepUs_;
    Handler handler_;
    std::atomic<bool> stop_{false};
    std::thread thread_;  // started once everything it uses is built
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
    const std::string old = std::to_string(nowMs - kChallengeKeepMs);
    const char* oldValues[] = {old.c_str()};
    PQclear(PQexecParams(impl->conn, kDeleteOldChallenges, 1, nullptr, oldValues, nullptr, nullptr, 0));
    if (auto prepared = impl->prepare(); !prepared) return base::Error{prepared.error()};
    return std::unique_ptr<PostgresStorage>(new PostgresStorage(std::move(impl)));
}

base::Result<LoadedState> PostgresStorage::load() {
    // Runs before any write is submitted, so the writer thread is idle on the connection.
    Impl& s = *impl_;
    if (!s.conn) return base::Error{"not connected to " + s.printable};
    // One snapshot for all the tables, though other nodes may be writing.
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
            bool fine = integerAt(r, 2, e.key1) && integerAt(r, 3, e.key2) && integerAt(r, 4, e.seq) &&
                        integerAt(r, 6, e.version);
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
    if (read) {
        read = s.eachRow(kSelectChallenges, [&](const PGresult* r) {
            ChallengeRecord c;
            c.id = textAt(r, 0);
            c.challengerId = textAt(r, 1);
            c.invitedId = textAt(r, 2);
            c.state = textAt(r, 3);
            c.winnerId = textAt(r, 7);
            bool fine = integerAt(r, 4, c.endMs) && integerAt(r, 5, c.startedMs) && integerAt(r, 6, c.closedMs);
            out.challenges.push_back(std::move(c));
            return fine;
        });
    }
    if (read) {
        s.loadedUs =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        read = s.eachRow(kSelectHeads, [&](const PGresult* r) {
            std::int64_t seq = 0;
            bool fine = integerAt(r, 1, seq);
            s.loadedHeads[textAt(r, 0)] = seq;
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

bool PostgresStorage::follow(std::function<void(std::vector<OutboxRow>&)> rows, std::int64_t keepUs) {
    follower_ = std::make_unique<OutboxFollower>(*impl_, std::move(rows), keepUs);
    return true;
}

void PostgresStorage::close() {
    follower_.reset();
    if (!queue_->close()) return;
    if (impl_->conn) PQfinish(impl_->conn);
    impl_->conn = nullptr;
}

void PostgresStorage::setCallbackScope(std::function<void()> enter, std::function<void()> leave) {
    queue_->setCallbackScope(std::move(enter), std::move(leave));
}

StorageStats PostgresStorage::stats() const { return queue_->stats(); }

const Histogram& PostgresStorage::batchSizes() const { return queue_->batchSizes(); }

}  // namespace server
