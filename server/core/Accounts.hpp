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
#include "server/storage/Storage.hpp"

namespace server {

struct Account {
    RankIndex::Member member = 0;  // dense number of the account, used by the leaderboards
    AccountRecord record;
    // With several nodes: the version (the account row's count of committed updates) of the commit that
    // last set the wallet, the day stamps and the reward day, so that a late one from another
    // node never overwrites a newer one.
    std::int64_t walletVersion = 0, stampsVersion = 0, rewardVersion = 0;
};

// The member of an account whose sign-up is not durable yet.
inline constexpr RankIndex::Member kNewAccount = static_cast<RankIndex::Member>(-1);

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
    int perAccount = 5;   // failures for one account from one address: that address is locked out of it
    int perAddress = 10;  // failures from one address, whatever the names: its sign-ins are slowed
    std::int64_t windowMs = 10 * 60 * 1000;  // failures older than this are forgotten
    std::int64_t lockMs = 10 * 60 * 1000;
    // An account that reached `perAccount` failures (from any addresses), or an address that
    // reached `perAddress`, is checked once per this at most; a turn further off than
    // `maxWaitMs` is refused rate_limited instead of waited for.
    std::int64_t slowMs = 2000;
    std::int64_t maxWaitMs = 5000;
    int signupsPerAddress = 20;  // accounts made from one address within `signupWindowMs`; 0: no limit
    std::int64_t signupWindowMs = 60 * 60 * 1000;
};

// Counts failed sign-ins per user name and address (known names or not, so a lock reveals
// nothing): past the limit the name is locked for that address only. Elsewhere a name (or an
// address) with many failures is slowed, never locked, so its owner still gets in from another
// address with the right password. Also counts sign-ups per address.
class LoginLimiter {
public:
    explicit LoginLimiter(LoginLimits limits) : limits_(limits) {}
    // Milliseconds the name stays locked for this address at `now`; 0 if it is not.
    std::int64_t lockedFor(std::string_view userName, std::string_view address, std::int64_t now);
    // When a check of the name from the address may run: `now`, or a later turn (taken by this
    // call) for a slowed name or address; nullopt when the turn would be too far off.
    std::optional<std::int64_t> turnFor(std::string_view userName, std::string_view address, std::int64_t now);
    void failed(std::string_view userName, std::string_view address, std::int64_t now);
    // The right password: the failures counted for the name (here and elsewhere) are forgotten;
    // a lock held by another address stays.
    void succeeded(std::string_view userName, std::string_view address);

    // Takes a sign-up place of the address (false: none left); `signedUp` gives it back when
    // the sign-up failed, or keeps it counted for the window.
    bool reserveSignup(std::string_view address, std::int64_t now);
    void signedUp(std::string_view address, bool created, std::int64_t now);

private:
    struct Track {
        std::deque<std::int64_t> failures;  // within the window, oldest first
        std::int64_t lockedUntil = 0;
        std::int64_t nextTurn = 0;
        int reserved = 0;  // sign-ups under way
    };
    using Map = std::unordered_map<std::string, Track>;
    Track& track(Map& map, std::string_view key, std::int64_t now);
    static void forgetOld(Track& t, std::int64_t now, std::int64_t windowMs);
    void prune(Map& map, std::int64_t now, std::int64_t windowMs);

    LoginLimits limits_;
    Map byPair_;     // user name + '\n' + address
    Map byName_;     // user name, from any address
    Map byAddress_;  // address, any name
    Map signups_;    // address
};

// Random bytes as lower-case hex.
std::string randomHex(std::size_t bytes);
// Hex of a keyless BLAKE2b hash; sessions are stored and looked up by it.
std::string tokenHash(std::string_view token);

}  // namespace server
