#pragma once
// Accounts with their wallets (lives = first currency, stars = second currency) and day stamps,
// the sessions that sign a connection in again, password hashing and the sign-in limits.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/core/RankIndex.hpp"
#include "server/core/Storage.hpp"

namespace server {

struct Account {
    RankIndex::Member member = 0;  // dense number of the account, used by the leaderboards
    AccountRecord record;
};

class Accounts {
public:
    Account& add(AccountRecord record);
    Account* byUserId(std::string_view userId);
    Account* byUserName(std::string_view userName);
    Account& byMember(RankIndex::Member member) { return accounts_[member]; }
    const Account& byMember(RankIndex::Member member) const { return accounts_[member]; }
    std::size_t size() const { return accounts_.size(); }

private:
    std::deque<Account> accounts_;  // stable addresses
    std::unordered_map<std::string, RankIndex::Member> byUserId_;
    std::unordered_map<std::string, RankIndex::Member> byUserName_;
};

// Argon2id (libsodium) with configurable cost; tests use the smallest cost.
struct PasswordCost {
    unsigned long long opsLimit;
    std::size_t memLimit;
    static PasswordCost interactive();
    static PasswordCost minimal();
};

class PasswordHasher {
public:
    explicit PasswordHasher(PasswordCost cost);
    std::optional<std::string> hash(std::string_view password) const;
    bool verify(const std::string& hash, std::string_view password) const;
    // Spends the same work as a real check, so that an unknown user answers as slowly as a wrong password.
    void verifyDummy(std::string_view password) const;

private:
    PasswordCost cost_;
    std::string dummyHash_;
};

struct LoginLimits {
    int perAccount = 5;
    int perAddress = 10;
    std::int64_t windowMs = 10 * 60 * 1000;
    std::int64_t lockMs = 10 * 60 * 1000;
};

// Counts failed sign-ins per user name (known or not, so a lock reveals nothing) and per
// address; past the limit within the window the key is locked for `lockMs`.
class LoginLimiter {
public:
    explicit LoginLimiter(LoginLimits limits) : limits_(limits) {}
    // Milliseconds the name or the address stays locked at `now`; 0 if neither is.
    std::int64_t lockedFor(std::string_view userName, std::string_view address, std::int64_t now);
    void failed(std::string_view userName, std::string_view address, std::int64_t now);
    void succeeded(std::string_view userName);

private:
    struct Track {
        std::deque<std::int64_t> failures;
        std::int64_t lockedUntil = 0;
    };
    void record(std::unordered_map<std::string, Track>& map, std::string_view key, int limit, std::int64_t now);
    std::int64_t remaining(std::unordered_map<std::string, Track>& map, std::string_view key, std::int64_t now);
    void prune(std::unordered_map<std::string, Track>& map, std::int64_t now);

    LoginLimits limits_;
    std::unordered_map<std::string, Track> byName_;
    std::unordered_map<std::string, Track> byAddress_;
};

// Random bytes as lower-case hex.
std::string randomHex(std::size_t bytes);
// Hex of a keyless BLAKE2b hash; sessions are stored and looked up by it.
std::string tokenHash(std::string_view token);

}  // namespace server
