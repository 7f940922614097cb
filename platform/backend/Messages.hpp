#pragma once
// The game's backend exchanges as typed C++: one request struct per operation, each naming its
// Response, and the pushed challenge messages. Every response carries the error flag.

#include "platform/backend/Data.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace backend {

using RequestId = std::uint64_t;

// Error codes a response may carry besides the server's own ("invalid_credentials", ...).
inline constexpr std::string_view kErrorTimeout = "timeout";            // no answer in time
inline constexpr std::string_view kErrorDisconnected = "disconnected";  // connection lost first
inline constexpr std::string_view kErrorBadReply = "bad_reply";         // answer unreadable

struct Response {
    bool hasErrors = false;
    std::string errorCode;
    std::string errorMessage;
};

// ---- Accounts ---------------------------------------------------------------------------

struct RegistrationResponse : Response {
    std::string userId;
    std::string userName;
    std::string displayName;
};
struct RegistrationRequest {
    using Response = RegistrationResponse;
    std::string userName;
    std::string displayName;
    std::string password;
    bool operator==(const RegistrationRequest&) const = default;
};

struct AuthenticationResponse : Response {
    std::string userId;
    std::string userName;
    std::string displayName;
};
struct AuthenticationRequest {
    using Response = AuthenticationResponse;
    std::string userName;
    std::string password;
    bool operator==(const AuthenticationRequest&) const = default;
};

struct AccountDetailsResponse : Response {
    std::string userId;
    std::string displayName;
    std::int64_t currency1 = 0;  // lives
    std::int64_t currency2 = 0;  // stars
};
struct AccountDetailsRequest {
    using Response = AccountDetailsResponse;
    bool operator==(const AccountDetailsRequest&) const = default;
};

// ---- Custom events ----------------------------------------------------------------------

enum class AttributeType { kInt, kLong, kString };
using AttributeValue = std::variant<std::int32_t, std::int64_t, std::string>;

struct Attribute {
    std::string name;
    AttributeValue value;
    AttributeType type() const { return static_cast<AttributeType>(value.index()); }
    bool operator==(const Attribute&) const = default;
};

struct LogEventResponse : Response {
    Data scriptData;
};
struct LogEventRequest {
    using Response = LogEventResponse;
    std::string eventKey;
    std::vector<Attribute> attributes;  // in the order set; setting a name again replaces it

    LogEventRequest() = default;
    explicit LogEventRequest(std::string key) : eventKey(std::move(key)) {}
    LogEventRequest& setInt(std::string name, std::int32_t value);
    LogEventRequest& setLong(std::string name, std::int64_t value);
    LogEventRequest& setString(std::string name, std::string value);
    const Attribute* attribute(std::string_view name) const;
    bool operator==(const LogEventRequest&) const = default;
};

// ---- Leaderboards -----------------------------------------------------------------------

struct LeaderboardEntry {
    std::int64_t rank = 0;  // 1 = best
    std::string userId;
    std::string displayName;
    Data values;  // the board's named values ("p", "lvl", ...)

    // The whole entry as one keyed object: "rank", "userId", "displayName" and the values.
    Data asObject() const;
    bool operator==(const LeaderboardEntry&) const = default;
};

struct LeaderboardDataResponse : Response {
    std::vector<LeaderboardEntry> data;  // rank 1 first
};
struct LeaderboardDataRequest {
    using Response = LeaderboardDataResponse;
    std::string shortCode;
    std::int64_t entryCount = 10;
    bool operator==(const LeaderboardDataRequest&) const = default;
};

struct LeaderboardEntriesResponse : Response {
    // Keyed by short code; each object holds "rank" and the board's values for the one player.
    // A board where the player has no entry is absent.
    std::map<std::string, Data, std::less<>> entries;
    const Data* entry(std::string_view shortCode) const;
};
struct LeaderboardEntriesRequest {
    using Response = LeaderboardEntriesResponse;
    std::vector<std::string> shortCodes;
    std::optional<std::string> playerId;  // absent: the signed-in player
    bool operator==(const LeaderboardEntriesRequest&) const = default;
};

// ---- Challenges -------------------------------------------------------------------------

inline constexpr std::string_view kEndOfTime = "9999-12-31T23:59:59.999Z";  // no expiry

struct CreateChallengeResponse : Response {
    std::string challengeInstanceId;
};
struct CreateChallengeRequest {
    using Response = CreateChallengeResponse;
    std::string challengeShortCode;
    std::string accessType;
    std::vector<std::string> usersToChallenge;
    std::int64_t minPlayers = 1;
    std::int64_t maxPlayers = 1;
    std::string endTime = std::string(kEndOfTime);  // ISO-8601 UTC
    bool autoStartJoinedChallengeOnMaxPlayers = false;
    bool operator==(const CreateChallengeRequest&) const = default;
};

struct AcceptChallengeResponse : Response {
    std::string challengeInstanceId;
};
struct AcceptChallengeRequest {
    using Response = AcceptChallengeResponse;
    std::string challengeInstanceId;
    bool operator==(const AcceptChallengeRequest&) const = default;
};

struct DeclineChallengeResponse : Response {};
struct DeclineChallengeRequest {
    using Response = DeclineChallengeResponse;
    std::string challengeInstanceId;
    bool operator==(const DeclineChallengeRequest&) const = default;
};

// ---- Kinds ------------------------------------------------------------------------------

// One alternative per request kind; AnyResponse holds the matching responses in the same order.
using AnyRequest = std::variant<RegistrationRequest, AuthenticationRequest, AccountDetailsRequest, LogEventRequest,
                                LeaderboardDataRequest, LeaderboardEntriesRequest, CreateChallengeRequest,
                                AcceptChallengeRequest, DeclineChallengeRequest>;
using AnyResponse = std::variant<RegistrationResponse, AuthenticationResponse, AccountDetailsResponse, LogEventResponse,
                                 LeaderboardDataResponse, LeaderboardEntriesResponse, CreateChallengeResponse,
                                 AcceptChallengeResponse, DeclineChallengeResponse>;

enum class RequestKind {
    kRegistration,
    kAuthentication,
    kAccountDetails,
    kLogEvent,
    kLeaderboardData,
    kLeaderboardEntries,
    kCreateChallenge,
    kAcceptChallenge,
    kDeclineChallenge,
};

inline RequestKind kindOf(const AnyRequest& r) { return static_cast<RequestKind>(r.index()); }
inline RequestKind kindOf(const AnyResponse& r) { return static_cast<RequestKind>(r.index()); }
std::string_view toString(RequestKind kind);

// A response of the kind's type with the error flag set.
AnyResponse failedResponse(RequestKind kind, std::string code, std::string message);

// ---- Pushed messages --------------------------------------------------------------------

struct ChallengeIssuedMessage {
    std::string challengeId;
    std::string who;  // the challenger's display name
    std::string challengerId;
    bool operator==(const ChallengeIssuedMessage&) const = default;
};
struct ChallengeStartedMessage {
    std::string challengeId;
    bool operator==(const ChallengeStartedMessage&) const = default;
};
struct ChallengeDeclinedMessage {
    std::string challengeId;
    bool operator==(const ChallengeDeclinedMessage&) const = default;
};
struct ChallengeWithdrawnMessage {
    std::string challengeId;
    bool operator==(const ChallengeWithdrawnMessage&) const = default;
};
struct ChallengeWonMessage {
    std::string challengeId;
    bool operator==(const ChallengeWonMessage&) const = default;
};
struct ChallengeLostMessage {
    std::string challengeId;
    Data scriptData;  // "kacY", "kacS"
    bool operator==(const ChallengeLostMessage&) const = default;
};
struct ChallengeDrawnMessage {
    std::string challengeId;
    bool operator==(const ChallengeDrawnMessage&) const = default;
};

using AnyMessage =
    std::variant<ChallengeIssuedMessage, ChallengeStartedMessage, ChallengeDeclinedMessage, ChallengeWithdrawnMessage,
                 ChallengeWonMessage, ChallengeLostMessage, ChallengeDrawnMessage>;

}  // namespace backend
