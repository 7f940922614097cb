#include "server/core/Accounts.hpp"

#include <sodium.h>

#include <algorithm>

namespace server {

Account& Accounts::add(AccountRecord record) {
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
    dummyHash_ = hash("not a password of anyone").value_or(std::string());
}

std::optional<std::string> PasswordHasher::hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost_.opsLimit, cost_.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out);
}

bool PasswordHasher::verify(const std::string& hash, std::string_view password) const {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyDummy(std::string_view password) const {
    if (!dummyHash_.empty()) (void)verify(dummyHash_, password);
}

std::int64_t LoginLimiter::remaining(std::unordered_map<std::string, Track>& map, std::string_view key,
                                     std::int64_t now) {
    auto it = map.find(std::string(key));
    if (it == map.end()) return 0;
    return it->second.lockedUntil > now ? it->second.lockedUntil - now : 0;
}

std::int64_t LoginLimiter::lockedFor(std::string_view userName, std::string_view address, std::int64_t now) {
    return std::max(remaining(byName_, userName, now), remaining(byAddress_, address, now));
}

void LoginLimiter::prune(std::unordered_map<std::string, Track>& map, std::int64_t now) {
    // keeps the maps bounded under a flood of distinct names
    if (map.size() < 10000) return;
    for (auto it = map.begin(); it != map.end();) {
        bool stale = it->second.lockedUntil <= now &&
                     (it->second.failures.empty() || it->second.failures.back() <= now - limits_.windowMs);
        it = stale ? map.erase(it) : std::next(it);
    }
}

void LoginLimiter::record(std::unordered_map<std::string, Track>& map, std::string_view key, int limit,
                          std::int64_t now) {
    prune(map, now);
    Track& t = map[std::string(key)];
    while (!t.failures.empty() && t.failures.front() <= now - limits_.windowMs) t.failures.pop_front();
    t.failures.push_back(now);
    if (static_cast<int>(t.failures.size()) >= limit) {
        t.lockedUntil = now + limits_.lockMs;
        t.failures.clear();
    }
}

void LoginLimiter::failed(std::string_view userName, std::string_view address, std::int64_t now) {
    record(byName_, userName, limits_.perAccount, now);
    record(byAddress_, address, limits_.perAddress, now);
}

void LoginLimiter::succeeded(std::string_view userName) { byName_.erase(std::string(userName)); }

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}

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
