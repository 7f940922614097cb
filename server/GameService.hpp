#pragma once
// The game's rules on the server: accounts and sign-in, wallets, the custom event handlers,
// the leaderboards and the challenges. Transport-free: the session layer decodes a request,
// calls one of these operations with the signed-in user and encodes what comes back.
// Thread-safe; operations that write answer through their callback once the write is durable.

#include <boost/asio/thread_pool.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/Accounts.hpp"
#include "server/Challenges.hpp"
#include "server/Leaderboards.hpp"
#include "server/Result.hpp"
#include "server/Storage.hpp"

namespace server {

using Clock = std::function<std::int64_t()>;  // ms since epoch, UTC
std::int64_t systemClockMs();

struct ServiceConfig {
    std::int64_t versionCode = 0;
    std::string versionMessage;
    std::int64_t startingLives = 5;
    PasswordCost passwordCost = PasswordCost::interactive();
    LoginLimits loginLimits;
    std::int64_t sessionLifetimeMs = 30LL * 24 * 3600 * 1000;
    Clock clock = systemClockMs;
};

struct SignedIn {
    std::string userId;
    std::string userName;
    std::string displayName;
    std::string session;  // secret: never logged
};

struct AccountDetails {
    std::string userId;
    std::string displayName;
    std::int64_t currency1 = 0;
    std::int64_t currency2 = 0;
};

using Attributes = std::vector<NamedValue>;  // a logEvent's attributes as they arrived

struct EntryView {
    std::uint64_t rank = 0;
    std::string userId;
    std::string displayName;
    Values values;
};

struct ChallengeRequest {
    std::string challengeShortCode;
    std::string accessType;
    std::vector<std::string> usersToChallenge;
    std::int64_t minPlayers = 1;
    std::int64_t maxPlayers = 1;
    std::string endTime;  // ISO-8601 UTC
    bool autoStart = true;
};

// Where pushed messages go; the session layer delivers them to the user's connection.
class PushSink {
public:
    virtual ~PushSink() = default;
    virtual void push(const Push& message) = 0;
};

template <class T>
using Reply = std::function<void(Result<T>)>;

class GameService {
public:
    GameService(Storage& storage, ServiceConfig config);
    ~GameService();
    // Builds the in-memory state from storage; false with a reason when storage cannot be read.
    bool load(std::string& error);
    void setPushSink(PushSink* sink);
    // Waits for password work in flight; afterwards no callback of this service runs from its pool.
    void stop();

    std::int64_t now() const { return config_.clock(); }

    void registerAccount(std::string userName, std::string displayName, std::string password, Reply<SignedIn> done);
    void authenticate(std::string userName, std::string password, std::string address, Reply<SignedIn> done);
    void resume(std::string session, Reply<SignedIn> done);

    Result<AccountDetails> accountDetails(const std::string& userId);
    void logEvent(const std::string& userId, const std::string& eventKey, const Attributes& attributes,
                  Reply<Values> done);
    Result<std::vector<EntryView>> leaderboardData(const std::string& shortCode, std::int64_t entryCount);
    Result<std::map<std::string, EntryView>> leaderboardEntries(const std::string& userId,
                                                                const std::vector<std::string>& shortCodes,
                                                                const std::optional<std::string>& playerId);
    Result<std::string> createChallenge(const std::string& userId, const ChallengeRequest& request);
    Result<std::string> acceptChallenge(const std::string& userId, const std::string& challengeId);
    Result<Unit> declineChallenge(const std::string& userId, const std::string& challengeId);
    // The user's connection is gone: withdraw its unanswered challenges, mark it offline.
    void userLeft(const std::string& userId);

private:
    struct Writes;
    Result<SignedIn> openSession(const Account& account, Writes& writes);
    EntryView view(const RankedEntry& entry) const;
    void deliver(const std::vector<Push>& pushes);
    void submitEntry(std::optional<EntryRecord> record, Writes& writes);
    Result<Values> handleEvent(Account& account, const std::string& eventKey, const Attributes& attributes,
                               Writes& writes, std::vector<Push>& pushes);

    Storage& storage_;
    ServiceConfig config_;
    PasswordHasher hasher_;
    boost::asio::thread_pool passwordPool_{2};

    mutable std::mutex mutex_;
    Accounts accounts_;
    std::unordered_map<std::string, SessionRecord> sessions_;  // by token hash
    LoginLimiter limiter_;
    Leaderboards boards_;
    Challenges challenges_;
    PushSink* sink_ = nullptr;
};

// Title name and band number of overall points by the game's title bands.
std::pair<std::string, std::int64_t> titleOf(std::int64_t points);
// Milliseconds since epoch of an ISO-8601 UTC time ("2030-01-31T12:00:00Z", fraction allowed).
std::optional<std::int64_t> parseIsoTime(std::string_view text);

}  // namespace server
