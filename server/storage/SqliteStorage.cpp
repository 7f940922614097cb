#include "server/storage/SqliteStorage.hpp"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "server/log/Log.hpp"
#include "server/storage/CommitQueue.hpp"
#include "server/storage/Migrations.hpp"

namespace server {
namespace {

// Every statement text is a constant of this file; values are always bound as parameters.
// The tables themselves are made by the numbered migrations (Migrations.cpp).
constexpr const char* kInsertAccount =
    "INSERT INTO accounts(user_id, user_name, display_name, password_hash, currency1, currency2,"
    " stamp_gy, stamp_go, stamp_sy, stamp_gb, created_ms) VALUES(?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kUpdateWallet = "UPDATE accounts SET currency1 = ?, currency2 = ? WHERE user_id = ?";
constexpr const char* kUpdateStamps =
    "UPDATE accounts SET stamp_gy = ?, stamp_go = ?, stamp_sy = ?, stamp_gb = ? WHERE user_id = ?";
constexpr const char* kUpdateRewardDay = "UPDATE accounts SET reward_day = ? WHERE user_id = ?";
constexpr const char* kUpsertEntry =
    "INSERT INTO board_entries(board, user_id, key1, key2, seq, vals) VALUES(?,?,?,?,?,?)"
    " ON CONFLICT(board, user_id) DO UPDATE SET key1 = excluded.key1, key2 = excluded.key2,"
    " seq = excluded.seq, vals = excluded.vals";
constexpr const char* kInsertEntry =
    "INSERT INTO board_entries(board, user_id, key1, key2, seq, vals) VALUES(?,?,?,?,?,?)";
constexpr const char* kUpsertSession =
    "INSERT INTO sessions(token_hash, user_id, expires_ms) VALUES(?,?,?)"
    " ON CONFLICT(token_hash) DO UPDATE SET expires_ms = excluded.expires_ms";
constexpr const char* kDeleteExpiredSessions = "DELETE FROM sessions WHERE expires_ms < ?";
constexpr const char* kInsertChallenge =
    "INSERT INTO challenges(id, challenger_id, invited_id, state, end_ms, started_ms, closed_ms, winner_id)"
    " VALUES(?,?,?,?,?,?,?,?)";
// A step of a challenge moves its row only from the state it was worked out on.
constexpr const char* kMoveChallenge =
    "UPDATE challenges SET state = ?, started_ms = ?, closed_ms = ?, winner_id = ? WHERE id = ? AND state = ?";
constexpr const char* kSelectChallenges =
    "SELECT id, challenger_id, invited_id, state, end_ms, started_ms, closed_ms, winner_id FROM challenges";
// Challenges nobody can act on any more (their last time a day past).
constexpr const char* kDeleteOldChallenges =
    "DELETE FROM challenges WHERE (CASE state WHEN 'issued' THEN end_ms WHEN 'running' THEN started_ms"
    " ELSE closed_ms END) < ?";
constexpr const char* kSelectAccounts =
    "SELECT user_id, user_name, display_name, password_hash, currency1, currency2,"
    " stamp_gy, stamp_go, stamp_sy, stamp_gb, created_ms, reward_day FROM accounts";
constexpr const char* kSelectEntries = "SELECT board, user_id, key1, key2, seq, vals FROM board_entries";
constexpr const char* kSelectSessions = "SELECT token_hash, user_id, expires_ms FROM sessions";

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) {
        ok_ = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept : stmt_(o.stmt_), ok_(o.ok_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept {
        std::swap(stmt_, o.stmt_);
        std::swap(ok_, o.ok_);
        return *this;
    }

    bool ok() const { return ok_; }
    Statement& bind(int index, std::int64_t v) {
        sqlite3_bind_int64(stmt_, index, v);
        return *this;
    }
    // The text is not copied: it must outlive the next run().
    Statement& bind(int index, const std::string& v) {
        sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        return *this;
    }
    // Runs a statement without rows; returns the SQLite result code. Every parameter is bound
    // again before the next run, so the bindings are left as they are.
    int run() {
        int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }
    bool next() { return sqlite3_step(stmt_) == SQLITE_ROW; }
    void reset() { sqlite3_reset(stmt_); }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

}  // namespace

struct SqliteStorage::Impl {
    sqlite3* db = nullptr;
    Statement begin, commit, rollback;
    Statement insertAccount, updateWallet, updateStamps, updateRewardDay, upsertEntry, upsertSession;
    Statement insertChallenge, moveChallenge, insertEntry;

    ~Impl() {
        // Statements must be finalised before the connection closes.
        begin = {};
        commit = {};
        rollback = {};
        insertAccount = {};
        updateWallet = {};
        updateStamps = {};
        updateRewardDay = {};
        upsertEntry = {};
        upsertSession = {};
        insertChallenge = {};
        moveChallenge = {};
        insertEntry = {};
        if (db) sqlite3_close(db);
    }

    int apply(const WriteRecord& record) {
        return std::visit(
            [this](const auto& r) -> int {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, AccountRecord>) {
                    return insertAccount.bind(1, r.userId)
                        .bind(2, r.userName)
                        .bind(3, r.displayName)
                        .bind(4, r.passwordHash)
                        .bind(5, r.currency1)
                        .bind(6, r.currency2)
                        .bind(7, r.dayStamps[0])
                        .bind(8, r.dayStamps[1])
                        .bind(9, r.dayStamps[2])
                        .bind(10, r.dayStamps[3])
                        .bind(11, r.createdMs)
                        .run();
                } else if constexpr (std::is_same_v<R, WalletRecord>) {
                    return updateWallet.bind(1, r.currency1).bind(2, r.currency2).bind(3, r.userId).run();
                } else if constexpr (std::is_same_v<R, DayStampsRecord>) {
                    return updateStamps.bind(1, r.dayStamps[0])
                        .bind(2, r.dayStamps[1])
                        .bind(3, r.dayStamps[2])
                        .bind(4, r.dayStamps[3])
                        .bind(5, r.userId)
                        .run();
                } else if constexpr (std::is_same_v<R, RewardDayRecord>) {
                    return updateRewardDay.bind(1, r.day).bind(2, r.userId).run();
                } else if constexpr (std::is_same_v<R, EntryRecord>) {
                    Statement& statement = r.once ? insertEntry : upsertEntry;
                    const int rc = statement.bind(1, r.board)
                                       .bind(2, r.userId)
                                       .bind(3, r.key1)
                                       .bind(4, r.key2)
                                       .bind(5, r.seq)
                                       .bind(6, r.values)
                                       .run();
                    if (r.once && (rc & 0xff) == SQLITE_CONSTRAINT) r.taken = true;
                    return rc;
                } else if constexpr (std::is_same_v<R, SessionRecord>) {
                    return upsertSession.bind(1, r.tokenHash).bind(2, r.userId).bind(3, r.expiresMs).run();
                } else if constexpr (std::is_same_v<R, ChallengeRecord>) {
                    if (r.from.empty())
                        return insertChallenge.bind(1, r.id)
                            .bind(2, r.challengerId)
                            .bind(3, r.invitedId)
                            .bind(4, r.state)
                            .bind(5, r.endMs)
                            .bind(6, r.startedMs)
                            .bind(7, r.closedMs)
                            .bind(8, r.winnerId)
                            .run();
                    int rc = moveChallenge.bind(1, r.state)
                                 .bind(2, r.startedMs)
                                 .bind(3, r.closedMs)
                                 .bind(4, r.winnerId)
                                 .bind(5, r.id)
                                 .bind(6, r.from)
                                 .run();
                    if (rc != SQLITE_DONE || sqlite3_changes(db) == 1) return rc;
                    r.lost = true;  // the step was taken already: refused like a broken constraint
                    return SQLITE_CONSTRAINT;
                } else if constexpr (std::is_same_v<R, OutboxRecord>) {
                    return SQLITE_DONE;  // a file of its own has no other node to tell
                } else {
                    static_assert(always_false<R>, "a record kind the SQLite engine does not store");
                }
            },
            record);
    }

    // One transaction over the operations included. The first failed write ends it: rolled back,
    // so that no record of a failed operation stays; the queue commits the others again.
    CommitQueue::Attempt commitBatch(const std::vector<CommitQueue::Operation>& batch,
                                     const std::vector<char>& included) {
        if (begin.run() != SQLITE_DONE) {
            logLine("error", {{"what", "storage begin failed"}, {"sqlite", sqlite3_errmsg(db)}});
            return {};
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!included[i]) continue;
            for (const WriteRecord& r : batch[i].records) {
                int rc = apply(r);
                if (rc == SQLITE_DONE) continue;
                logLine("error", {{"what", "storage write failed"}, {"sqlite", sqlite3_errstr(rc)}});
                rollback.run();  // an I/O error may have ended the transaction already
                return {false, refusedFor(rc) ? i : CommitQueue::kNone};
            }
        }
        if (commit.run() == SQLITE_DONE) return {true};
        logLine("error", {{"what", "storage commit failed"}, {"sqlite", sqlite3_errmsg(db)}});
        rollback.run();
        return {};
    }

    // A write refused for what it holds; anything else (a full disk, an I/O error, a locked or
    // damaged file) fails whatever the transaction holds.
    static bool refusedFor(int rc) {
        const int primary = rc & 0xff;
        return primary == SQLITE_CONSTRAINT || primary == SQLITE_TOOBIG || primary == SQLITE_MISMATCH;
    }
};

SqliteStorage::SqliteStorage(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)),
      queue_(std::make_unique<CommitQueue>([impl = impl_.get()](const auto& batch, const auto& included) {
          return impl->commitBatch(batch, included);
      })) {}

SqliteStorage::~SqliteStorage() { close(); }

base::Result<std::unique_ptr<SqliteStorage>> SqliteStorage::open(const std::string& path, std::int64_t nowMs) {
    std::string error;
    auto impl = std::make_unique<Impl>();
    if (sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        return base::Error{"cannot open database " + path + ": " +
                           (impl->db ? sqlite3_errmsg(impl->db) : "out of memory")};
    }
    sqlite3_busy_timeout(impl->db, 5000);
    auto exec = [&](const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(impl->db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            error = std::string("database setup failed: ") + (msg ? msg : "unknown error");
            sqlite3_free(msg);
            return false;
        }
        return true;
    };
    // Servers opening a new file at the same moment: the switch to WAL needs the file to itself
    // and can be refused at once, without the busy timeout, while another is making the same switch.
    bool wal = false;
    for (int attempt = 0; attempt < 100 && !wal; ++attempt) {
        char* msg = nullptr;
        int rc = sqlite3_exec(impl->db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &msg);
        wal = rc == SQLITE_OK;
        if (!wal) {
            error = std::string("database setup failed: ") + (msg ? msg : "unknown error");
            sqlite3_free(msg);
            if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!wal || !exec("PRAGMA synchronous=FULL") || !exec("PRAGMA foreign_keys=ON")) return base::Error{error};
    if (auto migrated = migrateSqlite(impl->db, nowMs); !migrated)
        return base::Error{"database " + path + ": " + migrated.error()};
    // Sessions past their expiry are of no use; drop them while opening.
    {
        Statement purge(impl->db, kDeleteExpiredSessions);
        if (purge.ok()) purge.bind(1, nowMs).run();
        Statement old(impl->db, kDeleteOldChallenges);
        if (old.ok()) old.bind(1, nowMs - kChallengeKeepMs).run();
    }
    impl->begin = Statement(impl->db, "BEGIN IMMEDIATE");
    impl->commit = Statement(impl->db, "COMMIT");
    impl->rollback = Statement(impl->db, "ROLLBACK");
    impl->insertAccount = Statement(impl->db, kInsertAccount);
    impl->updateWallet = Statement(impl->db, kUpdateWallet);
    impl->updateStamps = Statement(impl->db, kUpdateStamps);
    impl->updateRewardDay = Statement(impl->db, kUpdateRewardDay);
    impl->upsertEntry = Statement(impl->db, kUpsertEntry);
    impl->upsertSession = Statement(impl->db, kUpsertSession);
    impl->insertChallenge = Statement(impl->db, kInsertChallenge);
    impl->moveChallenge = Statement(impl->db, kMoveChallenge);
    impl->insertEntry = Statement(impl->db, kInsertEntry);
    for (Statement* s : {&impl->begin, &impl->commit, &impl->rollback, &impl->insertAccount, &impl->updateWallet,
                         &impl->updateStamps, &impl->updateRewardDay, &impl->upsertEntry, &impl->upsertSession,
                         &impl->insertChallenge, &impl->moveChallenge, &impl->insertEntry}) {
        if (!s->ok()) return base::Error{std::string("cannot prepare statement: ") + sqlite3_errmsg(impl->db)};
    }
    return std::unique_ptr<SqliteStorage>(new SqliteStorage(std::move(impl)));
}

base::Result<LoadedState> SqliteStorage::load() {
    LoadedState out;
    // Runs before any write is submitted, so the writer thread is idle on the connection.
    Statement accounts(impl_->db, kSelectAccounts), entries(impl_->db, kSelectEntries),
        sessions(impl_->db, kSelectSessions), challenges(impl_->db, kSelectChallenges);
    if (!accounts.ok() || !entries.ok() || !sessions.ok() || !challenges.ok())
        return base::Error{std::string("cannot prepare load: ") + sqlite3_errmsg(impl_->db)};
    while (accounts.next()) {
        AccountRecord a;
        a.userId = accounts.text(0);
        a.userName = accounts.text(1);
        a.displayName = accounts.text(2);
        a.passwordHash = accounts.text(3);
        a.currency1 = accounts.integer(4);
        a.currency2 = accounts.integer(5);
        for (int i = 0; i < 4; ++i) a.dayStamps[static_cast<std::size_t>(i)] = accounts.integer(6 + i);
        a.createdMs = accounts.integer(10);
        a.rewardDay = accounts.integer(11);
        out.accounts.push_back(std::move(a));
    }
    while (entries.next()) {
        out.entries.push_back(EntryRecord{entries.text(0), entries.text(1), entries.integer(2), entries.integer(3),
                                          entries.integer(4), entries.text(5)});
    }
    while (sessions.next())
        out.sessions.push_back(SessionRecord{sessions.text(0), sessions.text(1), sessions.integer(2)});
    while (challenges.next()) {
        ChallengeRecord c;
        c.id = challenges.text(0);
        c.challengerId = challenges.text(1);
        c.invitedId = challenges.text(2);
        c.state = challenges.text(3);
        c.endMs = challenges.integer(4);
        c.startedMs = challenges.integer(5);
        c.closedMs = challenges.integer(6);
        c.winnerId = challenges.text(7);
        out.challenges.push_back(std::move(c));
    }
    return out;
}

bool SqliteStorage::submit(std::string owner, std::vector<WriteRecord> records, WriteDone done) {
    return queue_->submit(std::move(owner), std::move(records), std::move(done));
}

void SqliteStorage::dropQueued(const std::string& owner) { queue_->dropQueued(owner); }

void SqliteStorage::close() {
    if (queue_->close()) sqlite3_exec(impl_->db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

void SqliteStorage::setCallbackScope(std::function<void()> enter, std::function<void()> leave) {
    queue_->setCallbackScope(std::move(enter), std::move(leave));
}

StorageStats SqliteStorage::stats() const { return queue_->stats(); }

const Histogram& SqliteStorage::batchSizes() const { return queue_->batchSizes(); }

}  // namespace server
