/*
 * Runs accounts, sessions, custom events, leaderboards and challenges over in-memory state guarded
 * by one mutex. Operations that must persist change memory under the lock, collect WriteRecords
 * and submit them before unlocking; registration, sign-in and events with writes are then answered
 * from the commit callback. Password work runs on a pool without the lock, so those paths look up,
 * release, hash, then lock and look up again. Pushes are gathered under the lock and delivered
 * after it is released. load() brings in the stored accounts, sessions and board entries the other
 * operations look up; challenges live in memory only.
 */
#include "server/GameService.hpp"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>

#include "server/Log.hpp"

namespace server {
namespace {

// [SECTION] Event declarations: every custom event the game sends, with its attributes.

enum class AttrType { Int, Long, String };
struct AttrDecl {
    std::string_view name;
    AttrType type;
};
struct EventDecl {
    std::string_view key;
    // Order matters for the events that add to currency2: handleEvent reads attrs[0] to learn
    // which attribute holds the amount.
    std::vector<AttrDecl> attrs;
};

// The gate for custom events: a key not listed is answered unknown_event, and names match exactly,
// so "challengeid" and "challengeID" differ. A key listed here but given no branch in handleEvent
// would be accepted and answered with empty Values. The static is built once, on first use.
const std::vector<EventDecl>& eventDecls() {
    using enum AttrType;
    static const std::vector<EventDecl> decls{
        {"dene", {{"g", Int}}},
        {"dene2", {{"g", Int}}},
        {"update", {{"updt", String}}},
        {"c", {{"p", Int}}},
        {"bp", {{"p", Int}}},
        {"dp", {{"p", Int}}},
        {"levelLed", {{"lvl", Int}, {"levelPuan", Int}}},
        {"5soru", {{"p", Int}}},
        {"300sn", {{"p", Int}}},
        {"addS1", {{"s1", Int}}},
        {"addGY", {{"gy", Int}}},
        {"addRY", {{"ry", Int}}},
        {"addPre", {{"pre", Int}}},
        {"addSY", {{"sy", Int}}},
        {"addLY", {{"ly", Int}}},
        {"setDT", {{"gy", Long}, {"go", Long}, {"sy", Long}, {"gb", Long}}},
        {"msg", {{"ad", String}, {"bas", String}, {"led", Int}}},
        {"onlinePlayers", {{"online", Int}, {"dp", Int}}},
        {"randomNumbers",
         {{"r1", Int}, {"r2", Int}, {"r3", Int}, {"r4", Int}, {"r5", Int}, {"r6", Int}, {"rMain", Int}}},
        {"chalP", {{"p", Int}}},
        {"chalEv", {{"challengeid", String}, {"kacS", Int}, {"kacY", Int}}},
        {"chalDraw", {{"challengeID", String}}},
    };
    return decls;
}

// Counted in bytes, not characters, as it is compared with std::string::size().
constexpr std::size_t kMaxStringAttribute = 4096;

const char* typeName(AttrType t) { return t == AttrType::Int ? "an int" : t == AttrType::Long ? "a long" : "a string"; }

// Two passes make the given attributes match the declaration exactly: the first refuses unknown
// and repeated names, the second missing or ill-typed ones. num() and str() rely on this when they
// dereference without checking.
Result<Unit> validate(const EventDecl& decl, const Attributes& attributes) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const NamedValue& a = attributes[i];
        auto declared =
            std::find_if(decl.attrs.begin(), decl.attrs.end(), [&](const AttrDecl& s) { return s.name == a.name; });
        if (declared == decl.attrs.end())
            return makeError("bad_attribute",
                             "attribute \"" + a.name + "\" is not one of event \"" + std::string(decl.key) + "\"");
        // The nested scan stays short whatever the client sends. randomNumbers declares seven
        // attributes, so an eighth must be unknown or a repeat, and the loop returns by then at
        // the latest.
        for (std::size_t j = 0; j < i; ++j)
            if (attributes[j].name == a.name)
                return makeError("bad_attribute", "attribute \"" + a.name + "\" given twice");
    }
    for (const AttrDecl& s : decl.attrs) {
        const Value* v = findValue(attributes, s.name);
        std::string name(s.name);
        if (!v) return makeError("bad_attribute", "attribute \"" + name + "\" is missing");
        bool fits = false;
        if (s.type == AttrType::String) {
            fits = std::holds_alternative<std::string>(*v) && std::get<std::string>(*v).size() <= kMaxStringAttribute;
        } else if (const auto* n = std::get_if<std::int64_t>(v)) {
            // On the wire both integer types are 64-bit, so the Int range is enforced here:
            // 2147483648 fits a Long but is refused for an Int.
            fits = s.type == AttrType::Long ||
                   (*n >= std::numeric_limits<std::int32_t>::min() && *n <= std::numeric_limits<std::int32_t>::max());
        }
        if (!fits) return makeError("bad_attribute", "attribute \"" + name + "\" must be " + typeName(s.type));
    }
    return Unit{};
}

// Requires that validate() has passed and that the name is declared as Int or Long for this event;
// otherwise the lookup has nothing to dereference or std::get throws.
std::int64_t num(const Attributes& a, std::string_view name) { return std::get<std::int64_t>(*findValue(a, name)); }
const std::string& str(const Attributes& a, std::string_view name) {
    return std::get<std::string>(*findValue(a, name));
}

// Clamps instead of wrapping: the 64-bit maximum plus 5 stays at the maximum. Overflow needs both
// operands to have the same sign, so the sign of b alone tells which limit was passed.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

bool plainText(std::string_view s) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as control characters. As written, accented letters pass while tab, newline and DEL do
    // not.
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

constexpr std::int64_t kMsPerDay = 24LL * 3600 * 1000;
// Rounds down on both sides of the epoch, where plain division would round towards zero: 86399999
// gives day 0, -1 gives day -1 and -86400000 also gives -1.
std::int64_t dayNumber(std::int64_t ms) { return ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay); }

}  // namespace

// [SECTION] Helpers

std::int64_t systemClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Tested from the top down, so the first match is the highest band reached. The bounds are not
// uniform: 2000 is already band 3, but 5000 is still band 3 and 5001 starts band 4. Negative
// points fall to band 0.
std::pair<std::string, std::int64_t> titleOf(std::int64_t p) {
    if (p >= 10001) return {"Dranum", 5};
    if (p >= 5001) return {"Pirvale", 4};
    if (p >= 2000) return {"Mosund", 3};
    if (p >= 1000) return {"Keltro", 2};
    if (p >= 500) return {"Varnik", 1};
    return {"Sulvek", 0};
}

// Turns a UTC time such as "1970-01-02T00:00:01.999Z" into milliseconds since the epoch, here
// 86401000, as the fraction is checked but dropped. A space may stand for the T. Malformed text
// gives nullopt.
std::optional<std::int64_t> parseIsoTime(std::string_view t) {
    auto digits = [&](std::size_t pos, std::size_t n, int& out) {
        if (pos + n > t.size()) return false;
        out = 0;
        for (std::size_t i = pos; i < pos + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    // The length test has to come before the first t[...] access; the || chain stops there for
    // short input, so the fixed positions are read only when 19 characters exist.
    if (!digits(0, 4, y) || t.size() < 19 || t[4] != '-' || !digits(5, 2, mo) || t[7] != '-' || !digits(8, 2, d) ||
        (t[10] != 'T' && t[10] != ' ') || !digits(11, 2, h) || t[13] != ':' || !digits(14, 2, mi) || t[16] != ':' ||
        !digits(17, 2, s))
        return std::nullopt;
    std::size_t pos = 19;
    if (pos < t.size() && t[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') ++pos;
        if (pos == start) return std::nullopt;
    }
    std::string_view zone = t.substr(pos);
    // Other offsets are refused, not converted; a time without a zone is taken as UTC.
    if (!(zone.empty() || zone == "Z" || zone == "+00:00")) return std::nullopt;
    using namespace std::chrono;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() catches dates such as 30 February. Second 60 is let through for leap seconds and lands
    // on the first second of the next minute.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
    auto days = sys_days{ymd}.time_since_epoch().count();
    // The widening cast comes first because the minutes would overflow 32 bits for late dates:
    // 9999-12-31 is day 2932896, over four billion minutes. With time 23:59:59 the result is
    // 253402300799000.
    return ((static_cast<std::int64_t>(days) * 24 + h) * 60 + mi) * 60000LL + s * 1000LL;
}

// [SECTION] Durable writes: a reply waits until every record it wrote is committed.

struct GameService::Writes {
    // Gathers everything one operation changes so that it goes to storage in a single submit.
    std::vector<WriteRecord> records;
};

namespace {

// Called with the service's mutex held, so records reach storage in the order they were made.
template <class T>
bool submitAll(Storage& storage, std::vector<WriteRecord>& records, Result<T> result, Reply<T> done) {
    // False means done was not called and the caller still has to answer. True means the storage
    // callback now owns the reply.
    if (records.empty()) return false;
    storage.submit(std::move(records), [result = std::move(result), done = std::move(done)](bool durable) mutable {
        if (durable)
            done(std::move(result));
        else
            done(makeError("internal", "storage failure"));
    });
    return true;
}

}  // namespace

// [SECTION] Life cycle

GameService::GameService(Storage& storage, ServiceConfig config)
    : storage_(storage), config_(std::move(config)), hasher_(config_.passwordCost), limiter_(config_.loginLimits) {}

GameService::~GameService() { stop(); }

// Waits for the queued password tasks. They capture this and use the maps, the limiter and
// storage, so they must finish before the members are destroyed.
void GameService::stop() { passwordPool_.join(); }

// Clearing the sink does not wait for a deliver() that has already copied the old pointer, so the
// old sink must outlive such a call.
void GameService::setPushSink(PushSink* sink) {
    std::lock_guard lock(mutex_);
    sink_ = sink;
}

bool GameService::load(std::string& error) {
    LoadedState state;
    // Storage is read before the lock is taken, and a failure leaves the maps as they were.
    if (!storage_.load(state, error)) return false;
    std::lock_guard lock(mutex_);
    for (AccountRecord& a : state.accounts) accounts_.add(std::move(a));
    for (SessionRecord& s : state.sessions) sessions_.emplace(s.tokenHash, std::move(s));
    std::size_t skipped = 0;
    for (const EntryRecord& e : state.entries) {
        // Accounts have to be added before this loop, since an entry is restored under its
        // account's member. Entries without an account, or refused by the boards, are counted and
        // skipped, and loading goes on.
        Account* a = accounts_.byUserId(e.userId);
        if (!a || !boards_.restore(e, a->member)) ++skipped;
    }
    if (skipped) logLine("error", {{"what", "stored board entries skipped"}, {"count", std::to_string(skipped)}});
    logLine("info", {{"what", "storage loaded"},
                     {"accounts", std::to_string(accounts_.size())},
                     {"entries", std::to_string(state.entries.size() - skipped)}});
    return true;
}

// Takes the mutex itself, so callers release it first. The pushes go out without it, which keeps a
// slow sink from holding up other requests and lets a sink call back into the service.
void GameService::deliver(const std::vector<Push>& pushes) {
    PushSink* sink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    if (!sink) return;
    for (const Push& p : pushes) sink->push(p);
}

// [SECTION] Accounts and sign-in

Result<SignedIn> GameService::openSession(const Account& account, Writes& writes) {
    // Needs the mutex held, as it changes sessions_. The map and the stored record get only the
    // token's hash; the token itself goes back to the client in SignedIn.
    std::string token = randomHex(32);
    SessionRecord s{tokenHash(token), account.record.userId, now() + config_.sessionLifetimeMs};
    sessions_[s.tokenHash] = s;
    writes.records.push_back(std::move(s));
    return SignedIn{account.record.userId, account.record.userName, account.record.displayName, std::move(token)};
}

void GameService::registerAccount(std::string userName, std::string displayName, std::string password,
                                  Reply<SignedIn> done) {
    if (userName.empty() || userName.size() > 64 || !plainText(userName))
        return done(makeError("bad_request", "userName must be 1 to 64 bytes of text"));
    if (displayName.size() > 64 || !plainText(displayName))
        return done(makeError("bad_request", "displayName must be at most 64 bytes of text"));
    if (password.empty() || password.size() > 1024)
        return done(makeError("bad_request", "password must be 1 to 1024 bytes"));
    {
        // An early refusal that spares the cost of hashing. It decides nothing for good, because
        // the name can still be taken while the lock is free.
        std::lock_guard lock(mutex_);
        if (accounts_.byUserName(userName)) return done(makeError("name_taken", "user name is taken"));
    }
    boost::asio::post(passwordPool_, [this, userName = std::move(userName), displayName = std::move(displayName),
                                      password = std::move(password), done = std::move(done)]() mutable {
        std::optional<std::string> hash = hasher_.hash(password);
        if (!hash) {
            logLine("error", {{"what", "password hashing failed"}});
            return done(makeError("internal", "internal error"));
        }
        Writes writes;
        std::unique_lock lock(mutex_);
        // Checked again now that the lock will be held until the account is added; of two
        // registrations racing for a name, the second to get here is refused.
        if (accounts_.byUserName(userName)) {
            lock.unlock();
            return done(makeError("name_taken", "user name is taken"));
        }
        AccountRecord record;
        // Draws again until the id is unused, so an existing account is not clashed with.
        do record.userId = "u_" + randomHex(8);
        while (accounts_.byUserId(record.userId));
        record.userName = std::move(userName);
        record.displayName = std::move(displayName);
        record.passwordHash = std::move(*hash);
        record.currency1 = config_.startingLives;
        record.createdMs = now();
        // The account record goes in ahead of the session record from openSession, so storage gets
        // the player before the session that names them. It is copied here because the next line
        // moves it away.
        writes.records.push_back(record);
        Account& account = accounts_.add(std::move(record));
        Result<SignedIn> signedIn = openSession(account, writes);
        logLine("info", {{"what", "registered"}, {"userId", account.record.userId}});
        // The list holds at least the account and the session, so submitAll takes over the reply
        // and its return value can be ignored. The lock is still held, which keeps storage order
        // equal to memory order.
        submitAll(storage_, writes.records, std::move(signedIn), std::move(done));
    });
}

void GameService::authenticate(std::string userName, std::string password, std::string address, Reply<SignedIn> done) {
    std::string hash;
    {
        std::lock_guard lock(mutex_);
        if (std::int64_t ms = limiter_.lockedFor(userName, address, now()); ms > 0) {
            // Rounds up so the player is not told to come back too early: 1 ms gives 1 minute,
            // 60001 ms gives 2.
            std::int64_t minutes = (ms + 59999) / 60000;
            return done(makeError("locked", "too many failed sign-ins; try again in " + std::to_string(minutes) +
                                                (minutes == 1 ? " minute" : " minutes")));
        }
        // The hash is copied out because verification runs later without the lock. It stays empty
        // for an unknown name.
        if (Account* a = accounts_.byUserName(userName)) hash = a->record.passwordHash;
    }
    boost::asio::post(passwordPool_,
                      [this, userName = std::move(userName), password = std::move(password),
                       address = std::move(address), hash = std::move(hash), done = std::move(done)]() mutable {
                          bool ok = false;
                          // An unknown name still goes through the hasher instead of being refused
                          // at once, and ends in the same reply as a wrong password.
                          if (hash.empty())
                              hasher_.verifyDummy(password);
                          else
                              ok = hasher_.verify(hash, password);
                          Writes writes;
                          std::unique_lock lock(mutex_);
                          // Looked up afresh, since no account pointer is kept from the earlier
                          // lock.
                          Account* account = ok ? accounts_.byUserName(userName) : nullptr;
                          if (!account) {
                              limiter_.failed(userName, address, now());
                              lock.unlock();
                              logLine("info", {{"what", "sign-in refused"}, {"address", address}});
                              return done(makeError("invalid_credentials", "unknown user name or wrong password"));
                          }
                          limiter_.succeeded(userName);
                          Result<SignedIn> signedIn = openSession(*account, writes);
                          submitAll(storage_, writes.records, std::move(signedIn), std::move(done));
                      });
}

void GameService::resume(std::string session, Reply<SignedIn> done) {
    Result<SignedIn> result = makeError("invalid_credentials", "unknown or expired session");
    {
        std::lock_guard lock(mutex_);
        auto it = sessions_.find(tokenHash(session));
        // A session whose expiry equals the current time has already expired. Resuming hands back
        // the same token and does not extend its life.
        if (it != sessions_.end() && it->second.expiresMs > now()) {
            if (Account* a = accounts_.byUserId(it->second.userId))
                result = SignedIn{a->record.userId, a->record.userName, a->record.displayName, session};
        }
    }
    done(std::move(result));
}

Result<AccountDetails> GameService::accountDetails(const std::string& userId) {
    std::lock_guard lock(mutex_);
    Account* a = accounts_.byUserId(userId);
    if (!a) return makeError("not_found", "no such player");
    return AccountDetails{a->record.userId, a->record.displayName, a->record.currency1, a->record.currency2};
}

// [SECTION] Custom events

void GameService::submitEntry(std::optional<EntryRecord> record, Writes& writes) {
    // When a board submit yields no record, nothing is queued; an event can thus end with no
    // writes, and logEvent answers it directly.
    if (record) writes.records.push_back(std::move(*record));
}

// Runs with the mutex held. The key and attributes are checked before anything changes, so an
// event refused there leaves no trace; writes and pushes are only filled in here and sent by
// logEvent.
Result<Values> GameService::handleEvent(Account& account, const std::string& key, const Attributes& attrs,
                                        Writes& writes, std::vector<Push>& pushes) {
    const auto& decl = eventDecls();
    auto it = std::find_if(decl.begin(), decl.end(), [&](const EventDecl& s) { return s.key == key; });
    if (it == decl.end()) return makeError("unknown_event", "unknown event \"" + key + "\"");
    if (auto valid = validate(*it, attrs); !valid.ok()) return valid.error();

    const std::string& userId = account.record.userId;
    const auto member = account.member;
    // Both balances are always written, as new totals and not as differences, so callers pass the
    // current value for the one they leave alone.
    auto wallet = [&](std::int64_t lives, std::int64_t stars) {
        account.record.currency1 = lives;
        account.record.currency2 = stars;
        writes.records.push_back(WalletRecord{userId, lives, stars});
    };
    auto board = [&](std::string_view code, Values values) {
        submitEntry(boards_.submit(code, member, userId, std::move(values)), writes);
    };

    // The "g" sent by the client is validated but not used; the answer is the day number by the
    // server's clock.
    if (key == "dene" || key == "dene2") return Values{{"g", dayNumber(now())}};
    if (key == "update") return Values{{"updt", config_.versionCode}, {"msg", config_.versionMessage}};
    if (key == "c") {
        board("en", {{"p", num(attrs, "p")}});
        board(dayBoardCode(dayNumber(now())), {{"p", num(attrs, "p")}});
    } else if (key == "bp") {
        std::int64_t p = num(attrs, "p");
        // The title and band are derived here, not sent by the client: p = 1200 stores "Keltro"
        // and 2 beside the points.
        auto [title, band] = titleOf(p);
        board("bp", {{"p", p}});
        board("basLed1", {{"bp", p}, {"sev", title}, {"sonUnvan", band}});
    } else if (key == "dp" || key == "5soru" || key == "300sn" || key == "chalP") {
        // For these events the key doubles as the leaderboard code, so renaming one means renaming
        // the other.
        board(key, {{"p", num(attrs, "p")}});
    } else if (key == "levelLed") {
        board("levelLed", {{"lvl", num(attrs, "lvl")}, {"levelPuan", num(attrs, "levelPuan")}});
    } else if (key == "addS1" || key == "addGY" || key == "addRY" || key == "addSY" || key == "addLY") {
        // These events differ only in their attribute's name, taken from the declaration. Unlike
        // addPre below there is no floor, so a negative amount can bring the balance under zero.
        wallet(account.record.currency1, saturatingAdd(account.record.currency2, num(attrs, it->attrs[0].name)));
    } else if (key == "addPre") {
        // The sum is clamped at zero: 3 lives with pre = -5 leave 0, not -2.
        wallet(std::max<std::int64_t>(0, saturatingAdd(account.record.currency1, num(attrs, "pre"))),
               account.record.currency2);
    } else if (key == "setDT") {
        account.record.dayStamps = {num(attrs, "gy"), num(attrs, "go"), num(attrs, "sy"), num(attrs, "gb")};
        writes.records.push_back(DayStampsRecord{userId, account.record.dayStamps});
    } else if (key == "msg") {
        board("msgled", {{"ad", str(attrs, "ad")}, {"bas", str(attrs, "bas")}, {"led", num(attrs, "led")}});
    } else if (key == "onlinePlayers") {
        board("onlinePlayers", {{"online", num(attrs, "online")}, {"dp", num(attrs, "dp")}});
    } else if (key == "randomNumbers") {
        Values v;
        for (const char* n : {"r1", "r2", "r3", "r4", "r5", "r6", "rMain"}) v.push_back({n, num(attrs, n)});
        board("randomNumbers", std::move(v));
    } else if (key == "chalEv" || key == "chalDraw") {
        bool draw = key == "chalDraw";
        // The two events spell this attribute differently, and str() needs the declared spelling.
        const std::string& id = str(attrs, draw ? "challengeID" : "challengeid");
        auto result =
            draw ? challenges_.finish(userId, id, Outcome::Draw, 0, 0, now())
                 : challenges_.finish(userId, id, Outcome::SenderWon, num(attrs, "kacY"), num(attrs, "kacS"), now());
        // Finishing a duel queues no writes, so its reply does not wait for storage.
        if (!result.ok()) return result.error();
        pushes = std::move(result.value());
    }
    return Values{};
}

void GameService::logEvent(const std::string& userId, const std::string& eventKey, const Attributes& attributes,
                           Reply<Values> done) {
    Writes writes;
    std::vector<Push> pushes;
    // Filled only when nothing was queued, so the reply goes out exactly once: from the storage
    // callback or from the last line.
    std::optional<Result<Values>> immediate;
    {
        std::lock_guard lock(mutex_);
        Account* account = accounts_.byUserId(userId);
        Result<Values> result = account ? handleEvent(*account, eventKey, attributes, writes, pushes)
                                        : Result<Values>(makeError("not_found", "no such player"));
        // result and done are passed as copies, because both are still needed here when submitAll
        // returns false.
        if (!submitAll(storage_, writes.records, result, done)) immediate = std::move(result);
    }
    deliver(pushes);
    if (immediate) done(std::move(*immediate));
}

// [SECTION] Leaderboards

EntryView GameService::view(const RankedEntry& e) const {
    // Needs the mutex held and an account for each ranked member, which load() ensures for
    // restored entries by skipping orphans. The display name comes from the account, not from the
    // board.
    const Account& a = accounts_.byMember(e.member);
    return EntryView{e.rank, a.record.userId, a.record.displayName, *e.values};
}

Result<std::vector<EntryView>> GameService::leaderboardData(const std::string& shortCode, std::int64_t entryCount) {
    // The lower bound also protects the cast below, where a negative count would turn into a huge
    // size_t.
    if (entryCount < 1 || entryCount > 100) return makeError("bad_request", "entryCount must be 1 to 100");
    if (!Leaderboards::known(shortCode)) return makeError("not_found", "no such leaderboard");
    std::lock_guard lock(mutex_);
    std::vector<EntryView> out;
    for (const RankedEntry& e : boards_.top(shortCode, static_cast<std::size_t>(entryCount))) out.push_back(view(e));
    return out;
}

Result<std::map<std::string, EntryView>> GameService::leaderboardEntries(const std::string& userId,
                                                                         const std::vector<std::string>& shortCodes,
                                                                         const std::optional<std::string>& playerId) {
    if (shortCodes.size() > 32) return makeError("bad_request", "at most 32 short codes");
    // All codes are checked before any lookup, so one unknown code refuses the whole request. A
    // known board on which the player has no entry is simply left out of the result.
    for (const std::string& code : shortCodes)
        if (!Leaderboards::known(code)) return makeError("not_found", "no such leaderboard \"" + code + "\"");
    std::lock_guard lock(mutex_);
    Account* player = accounts_.byUserId(playerId ? *playerId : userId);
    if (!player) return makeError("not_found", "no such player");
    std::map<std::string, EntryView> out;
    for (const std::string& code : shortCodes)
        if (auto e = boards_.entry(code, player->member)) out.emplace(code, view(*e));
    return out;
}

// [SECTION] Challenges

Result<std::string> GameService::createChallenge(const std::string& userId, const ChallengeRequest& r) {
    // The short code and player limits are only checked; the challenge itself keeps the two
    // players and the end time.
    if (r.challengeShortCode.empty() || r.challengeShortCode.size() > 64)
        return makeError("bad_request", "challengeShortCode must be 1 to 64 bytes");
    if (r.usersToChallenge.size() != 1)
        return makeError("bad_request", "usersToChallenge must name exactly one player");
    if (r.minPlayers < 1 || r.maxPlayers < r.minPlayers) return makeError("bad_request", "bad minPlayers/maxPlayers");
    std::optional<std::int64_t> end = parseIsoTime(r.endTime);
    if (!end) return makeError("bad_request", "endTime must be an ISO-8601 UTC time");
    std::vector<Push> pushes;
    std::string id;
    {
        std::lock_guard lock(mutex_);
        Account* challenger = accounts_.byUserId(userId);
        Account* invited = accounts_.byUserId(r.usersToChallenge[0]);
        if (!challenger || !invited) return makeError("not_found", "no such player");
        // Comparing pointers is enough, as looking up the same user id gives the same Account.
        if (invited == challenger) return makeError("bad_request", "a player cannot challenge themselves");
        if (*end <= now()) return makeError("bad_request", "endTime is in the past");
        Challenge& c = challenges_.create(userId, invited->record.userId, *end, now());
        // c refers into the challenge store, so the id and the push are copied out before the
        // mutex is released.
        id = c.id;
        pushes.push_back(Push{c.invitedId, "challengeIssued", c.id, challenger->record.displayName, userId, {}, {}});
    }
    deliver(pushes);
    return id;
}

Result<std::string> GameService::acceptChallenge(const std::string& userId, const std::string& challengeId) {
    // A placeholder so that the result can be assigned inside the lock's scope and used after it;
    // accept() replaces it before it is read.
    Result<std::vector<Push>> result = makeError("internal", "");
    {
        std::lock_guard lock(mutex_);
        result = challenges_.accept(userId, challengeId, now());
    }
    if (!result.ok()) return result.error();
    deliver(result.value());
    return challengeId;
}

Result<Unit> GameService::declineChallenge(const std::string& userId, const std::string& challengeId) {
    Result<std::vector<Push>> result = makeError("internal", "");
    {
        std::lock_guard lock(mutex_);
        result = challenges_.decline(userId, challengeId, now());
    }
    if (!result.ok()) return result.error();
    deliver(result.value());
    return Unit{};
}

void GameService::userLeft(const std::string& userId) {
    std::vector<Push> pushes;
    {
        std::lock_guard lock(mutex_);
        Account* account = accounts_.byUserId(userId);
        if (!account) return;
        pushes = challenges_.userLeft(userId, now());
        // A player without an entry on this board gets none created just for leaving.
        if (auto e = boards_.entry("onlinePlayers", account->member)) {
            const Value* online = findValue(*e->values, "online");
            const Value* dp = findValue(*e->values, "dp");
            // Skips the write when the entry already says 0, so leaving twice costs nothing. An
            // entry lacking "online" is treated as needing the reset.
            if (!online || *online != Value{std::int64_t{0}}) {
                // "dp" is carried over from the current entry, or 0 if absent, because the
                // submitted values are meant to hold both.
                Values v{{"online", std::int64_t{0}}, {"dp", dp ? *dp : Value{std::int64_t{0}}}};
                // Submitted under the lock to keep its place among other writes. No client waits
                // for this one, so a failure is only logged.
                if (auto record = boards_.submit("onlinePlayers", account->member, userId, std::move(v)))
                    storage_.submit({std::move(*record)}, [](bool durable) {
                        if (!durable) logLine("error", {{"what", "presence write failed"}});
                    });
            }
        }
    }
    deliver(pushes);
}

}  // namespace server
