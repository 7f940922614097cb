#pragma once
// The game's rules on the server: accounts and sign-in, wallets, the custom event handlers,
// the leaderboards and the challenges. Transport-free: dispatch decodes a request, calls one of
// these operations with the signed-in user and encodes the protocol reply that comes back.
// Thread-safe; operations that write answer through their callback once the write is durable.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Messages.hpp"
#include "server/core/Accounts.hpp"
#include "server/core/Challenges.hpp"
#include "server/core/Leaderboards.hpp"
#include "server/core/PasswordQueue.hpp"
#include "server/core/Result.hpp"
#include "server/core/Storage.hpp"

namespace server {

using Clock = std::function<std::int64_t()>;  // ms since epoch, UTC
std::int64_t systemClockMs();

// Texts other players see, counted as written in a frame (a quote or a backslash counts two): a
// display name and the "ad" of a ticker message at most `maxDisplayName` bytes, its "bas" at
// most `maxMessageText`, so that a full board of 100 such entries fits one 65,536-byte frame
// (`fitsOneFrame`). Other string attributes are capped at kMaxStringAttribute.
struct TextLimits {
    std::size_t maxDisplayName = 64;
    std::size_t maxMessageText = 320;
    // 100 entries of the ticker's board at these caps, with the fixed fields at their longest.
    bool fitsOneFrame() const { return 64 + 100 * (120 + 2 * maxDisplayName + maxMessageText) <= 65536; }
};
inline constexpr std::size_t kMaxStringAttribute = 4096;

struct ServiceConfig {
    std::int64_t versionCode = 0;
    std::string versionMessage;
    std::int64_t startingLives = 5;
    PasswordCost passwordCost = PasswordCost::interactive();
    LoginLimits loginLimits;
    HashLimits hashLimits;
    ChallengeLimits challengeLimits;
    std::int64_t sessionLifetimeMs = 30LL * 24 * 3600 * 1000;
    std::size_t sessionsPerAccount = 10;  // opening one more ends the oldest
    TextLimits texts;
    Clock clock = systemClockMs;
};

// Where pushed messages go; the session layer delivers them to the user's connection.
class PushSink {
public:
    virtual ~PushSink() = default;
    virtual void push(const Delivery& delivery) = 0;
};

template <class T>
using Reply = std::function<void(Result<T>)>;

// Who asks: the connection (numbered by the server) and the address it comes from.
struct Caller {
    std::uint64_t connection = 0;
    std::string address;
};

class GameService {
public:
    GameService(Storage& storage, ServiceConfig config);
    ~GameService();
    // Builds the in-memory state from storage; fails with the reason when storage cannot be read.
    base::Status load();
    void setPushSink(PushSink* sink);
    // Refuses the password work still queued (answering it at once); checks already running go on.
    void refuseQueued();
    // refuseQueued(), then waits for the running checks; afterwards no callback of this service
    // runs from its password threads.
    void stop();

    std::int64_t now() const { return config_.clock(); }

    // One operation per request kind, taking the decoded request and answering its reply.
    void registerAccount(protocol::Register request, const Caller& caller, Reply<protocol::SessionReply> done);
    void authenticate(protocol::Authenticate request, const Caller& caller, Reply<protocol::SessionReply> done);
    void resume(protocol::Resume request, Reply<protocol::SessionReply> done);
    Result<protocol::AccountDetailsReply> accountDetails(const std::string& userId);
    void logEvent(const std::string& userId, const protocol::LogEvent& request, Reply<protocol::LogEventReply> done);
    // The events a connection may send before it signs in: "dene" (the server day) and "update"
    // (the newest version). The game asks both before any account exists; they read no player
    // and change nothing.
    static bool answeredBeforeSignIn(std::string_view eventKey);
    Result<protocol::LogEventReply> eventBeforeSignIn(const protocol::LogEvent& request) const;
    Result<protocol::LeaderboardDataReply> leaderboardData(const protocol::LeaderboardData& request);
    Result<protocol::LeaderboardEntriesReply> leaderboardEntries(const std::string& userId,
                                                                 const protocol::LeaderboardEntries& request);
    Result<protocol::CreateChallengeReply> createChallenge(const std::string& userId,
                                                           const protocol::CreateChallenge& request);
    Result<protocol::AcceptChallengeReply> acceptChallenge(const std::string& userId,
                                                           const protocol::AcceptChallenge& request);
    Result<protocol::DeclineChallengeReply> declineChallenge(const std::string& userId,
                                                             const protocol::DeclineChallenge& request);
    // The user's connection is gone: withdraw its unanswered challenges, mark it offline; a duel
    // it plays is lost unless it signs in again within the grace.
    void userLeft(const std::string& userId);
    // The user is signed in on a connection again (after userLeft): its duels go on.
    void userBack(const std::string& userId);
    // Periodic upkeep (about once a second): unanswered challenges past their end are withdrawn,
    // running duels past their deadline or their gone player's grace are ended.
    void tick();

private:
    // The records one operation writes; its reply waits until all of them are durable.
    struct Writes {
        std::vector<WriteRecord> records;
    };
    Result<protocol::SessionReply> openSession(const Account& account, Writes& writes);
    protocol::Entry view(const RankedEntry& entry) const;
    void deliver(const Deliveries& pushes);
    // The invited player's answer to a challenge; the pushes it causes are delivered.
    Status answerChallenge(const std::string& userId, const std::string& challengeId, bool accept);
    void submitEntry(std::optional<EntryRecord> record, Writes& writes);
    Result<protocol::Values> handleEvent(Account& account, const protocol::LogEvent& event, Writes& writes,
                                         Deliveries& pushes);
    protocol::Values serverInfo(std::string_view eventKey) const;  // script data of "dene", "dene2", "update"
    Verdict judgeLate(const Challenge& c);                         // a running duel past its deadline

    Storage& storage_;
    ServiceConfig config_;
    PasswordHasher hasher_;

    mutable std::mutex mutex_;
    Accounts accounts_;
    std::unordered_map<std::string, SessionRecord> sessions_;              // by token hash
    std::unordered_map<std::string, std::deque<std::string>> sessionsOf_;  // user -> token hashes, oldest first
    LoginLimiter limiter_;
    Leaderboards boards_;
    Challenges challenges_;
    PushSink* sink_ = nullptr;
    PasswordQueue passwords_;  // last: its threads stop before the state they use goes
};

std::size_t encodedLength(std::string_view text);
// No control characters (C0, DEL, C1) nor line or paragraph separators; the game's own colour
// and size tags are ordinary text.
bool shownText(std::string_view text);

// Title name and band number of overall points by the game's title bands.
std::pair<std::string, std::int64_t> titleOf(std::int64_t points);
// Milliseconds since epoch of an ISO-8601 UTC time ("2030-01-31T12:00:00Z", fraction allowed).
std::optional<std::int64_t> parseIsoTime(std::string_view text);

}  // namespace server
