/*
 * Holds the accounts in memory, hashes and checks passwords with libsodium, and meters sign-ins
 * and sign-ups by time stamps the caller passes in. The limiter's methods work on shared tracks:
 * failed() adds the failures and locks that lockedFor() and turnFor() read before a password
 * check, and succeeded() clears some of them. Sign-ups run as a pair, reserveSignup() before the
 * work and signedUp() after it. The two helpers at the end make random hex strings and the hashes
 * under which session tokens are kept.
 */
#include "server/core/Accounts.hpp"

#include <sodium.h>

#include <algorithm>

namespace server {

Account& Accounts::add(AccountRecord record) {
    // The number is the account's index in accounts_, so it stays right as long as accounts are
    // appended and not removed or reordered. The maps copy their keys before the record is moved
    // into the deque.
    auto member = static_cast<RankIndex::Member>(accounts_.size());
    byUserId_.emplace(record.userId, member);
    byUserName_.emplace(record.userName, member);
    accounts_.push_back(Account{member, std::move(record)});
    return accounts_.back();
}

Account* Accounts::byUserId(std::string_view userId) {
    auto it = byUserId_.find(std::string(userId));
    return it == byUserId_.end() ? nullptr : &accounts_[it->second];
}

Account* Accounts::byUserName(std::string_view userName) {
    auto it = byUserName_.find(std::string(userName));
    return it == byUserName_.end() ? nullptr : &accounts_[it->second];
}

PasswordCost PasswordCost::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}
PasswordCost PasswordCost::minimal() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

PasswordHasher::PasswordHasher(PasswordCost cost) : cost_(cost) {
    if (sodium_init() < 0) return;  // hash() then fails and registration answers "internal"
    // Made with the same cost_ as real hashes, which is what makes verifyDummy() take as long as
    // verify(). If hashing fails the string stays empty and verifyDummy() does nothing.
    dummyHash_ = hash("not a password of anyone").value_or(std::string());
}

// Returns nullopt when libsodium cannot finish, typically because memLimit bytes cannot be had.
// The text it writes ends in a zero byte and carries the salt and cost with it.
std::optional<std::string> PasswordHasher::hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost_.opsLimit, cost_.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out);
}

// Cost and salt are read from the hash itself, not from cost_, so hashes made at another cost
// still verify.
bool PasswordHasher::verify(const std::string& hash, std::string_view password) const {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyDummy(std::string_view password) const {
    if (!dummyHash_.empty()) (void)verify(dummyHash_, password);
}

namespace {

// The separator keeps pairs apart that would otherwise join to the same text, such as "ab" with
// "c" and "a" with "bc".
std::string pairKey(std::string_view userName, std::string_view address) {
    std::string key(userName);
    key += '\n';
    key += address;
    return key;
}

}  // namespace

void LoginLimiter::forgetOld(Track& t, std::int64_t now, std::int64_t windowMs) {
    while (!t.failures.empty() && t.failures.front() <= now - windowMs) t.failures.pop_front();
}

void LoginLimiter::prune(Map& map, std::int64_t now, std::int64_t windowMs) {
    // keeps the maps bounded under a flood of distinct names
    if (map.size() < 10000) return;
    for (auto it = map.begin(); it != map.end();) {
        Track& t = it->second;
        forgetOld(t, now, windowMs);
        // Dropped only if a fresh Track would act the same: no lock, no turn ahead, no failure in
        // the window and no sign-up under way.
        bool stale = t.lockedUntil <= now && t.nextTurn <= now && t.failures.empty() && t.reserved == 0;
        it = stale ? map.erase(it) : std::next(it);
    }
}

LoginLimiter::Track& LoginLimiter::track(Map& map, std::string_view key, std::int64_t now) {
    // The map's own address picks the window, so callers must pass the member itself and not a
    // copy.
    const std::int64_t window = &map == &signups_ ? limits_.signupWindowMs : limits_.windowMs;
    auto it = map.find(std::string(key));
    if (it == map.end()) {
        // Runs before the insertion, because a new empty track counts as stale and would be erased
        // at once.
        prune(map, now, window);
        it = map.emplace(std::string(key), Track{}).first;
    }
    forgetOld(it->second, now, window);
    return it->second;
}

std::int64_t LoginLimiter::lockedFor(std::string_view userName, std::string_view address, std::int64_t now) {
    // A plain find, so that asking about an unknown pair adds no entry.
    auto it = byPair_.find(pairKey(userName, address));
    if (it == byPair_.end()) return 0;
    return it->second.lockedUntil > now ? it->second.lockedUntil - now : 0;
}

// With the default limits, a name with five failures asked for four times at 10000 gets turns at
// 10000, 12000 and 14000; the fourth would be at 16000, 6000 ms off, and is refused. The refusal
// comes before nextTurn is moved, so refused calls do not lengthen the queue.
std::optional<std::int64_t> LoginLimiter::turnFor(std::string_view userName, std::string_view address,
                                                  std::int64_t now) {
    Track& name = track(byName_, userName, now);
    Track& from = track(byAddress_, address, now);
    const bool nameSlowed = static_cast<int>(name.failures.size()) >= limits_.perAccount;
    const bool addressSlowed = static_cast<int>(from.failures.size()) >= limits_.perAddress;
    std::int64_t turn = now;
    if (nameSlowed) turn = std::max(turn, name.nextTurn);
    if (addressSlowed) turn = std::max(turn, from.nextTurn);
    if (turn - now > limits_.maxWaitMs) return std::nullopt;
    if (nameSlowed) name.nextTurn = turn + limits_.slowMs;
    if (addressSlowed) from.nextTurn = turn + limits_.slowMs;
    return turn;
}

void LoginLimiter::failed(std::string_view userName, std::string_view address, std::int64_t now) {
    Track& pair = track(byPair_, pairKey(userName, address), now);
    pair.failures.push_back(now);
    if (static_cast<int>(pair.failures.size()) >= limits_.perAccount) {
        pair.lockedUntil = now + limits_.lockMs;
        // After the lock the pair counts from zero again, while the name and address tracks below
        // keep this failure.
        pair.failures.clear();
    }
    track(byName_, userName, now).failures.push_back(now);
    track(byAddress_, address, now).failures.push_back(now);
}

// The address's own failures stay, so signing in to one account does not reset what the address
// did to others.
void LoginLimiter::succeeded(std::string_view userName, std::string_view address) {
    if (auto it = byPair_.find(pairKey(userName, address)); it != byPair_.end()) it->second.failures.clear();
    if (auto it = byName_.find(std::string(userName)); it != byName_.end()) it->second.failures.clear();
}

bool LoginLimiter::reserveSignup(std::string_view address, std::int64_t now) {
    if (limits_.signupsPerAddress <= 0) return true;
    Track& t = track(signups_, address, now);
    // Sign-ups under way count too, so parallel ones cannot pass the limit together: with a limit
    // of 20, 18 made and 2 reserved refuse the next.
    if (static_cast<int>(t.failures.size()) + t.reserved >= limits_.signupsPerAddress) return false;
    ++t.reserved;
    return true;
}

void LoginLimiter::signedUp(std::string_view address, bool created, std::int64_t now) {
    if (limits_.signupsPerAddress <= 0) return;
    Track& t = track(signups_, address, now);
    if (t.reserved > 0) --t.reserved;
    if (created) t.failures.push_back(now);  // a sign-up counts for the window like a failure does
}

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    // The extra byte is for the terminating zero sodium_bin2hex() writes; pop_back() removes it.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}

// No salt or key goes in, so the same token gives the same text, as a lookup by hash needs.
std::string tokenHash(std::string_view token) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    std::string hex(sizeof digest * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
    hex.pop_back();
    return hex;
}

}  // namespace server
