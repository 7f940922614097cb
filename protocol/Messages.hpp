#pragma once
// Typed messages of the Tebrun wire protocol, version 1. One struct per request, reply and
// pushed message; field names are the wire's. protocol/Codec.hpp turns them into frames and back.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace protocol {

inline constexpr std::int64_t kVersion = 1;
inline constexpr std::size_t kMaxFrameBytes = 65536;  // larger frames are refused (too_large)
inline constexpr std::int64_t kMinEntryCount = 1;
inline constexpr std::int64_t kMaxEntryCount = 100;

// A named value on the wire: a 64-bit integer or a string. The narrower int/long distinction
// of custom-event attributes is the server's business (it knows each event's declared types).
using Value = std::variant<std::int64_t, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

enum class ErrorCode {
    kBadRequest,
    kTooLarge,
    kUnauthenticated,
    kInvalidCredentials,
    kLocked,
    kNameTaken,
    kUnknownEvent,
    kBadAttribute,
    kNotFound,
    kNotParticipant,
    kChallengeEnded,
    kRateLimited,
    kInternal,
};

// Wire spelling ("bad_request", ...) and back; nullopt for an unknown code.
std::string_view toString(ErrorCode code);
std::optional<ErrorCode> errorCodeFromString(std::string_view text);

// ---- Requests (client -> server) --------------------------------------------------------

struct Hello {
    std::int64_t version = kVersion;
    bool operator==(const Hello&) const = default;
};
struct Register {
    std::string userName;
    std::string displayName;
    std::string password;
    bool operator==(const Register&) const = default;
};
struct Authenticate {
    std::string userName;
    std::string password;
    bool operator==(const Authenticate&) const = default;
};
struct Resume {
    std::string session;
    bool operator==(const Resume&) const = default;
};
struct AccountDetails {
    bool operator==(const AccountDetails&) const = default;
};
struct LogEvent {
    std::string eventKey;
    Values attributes;
    bool operator==(const LogEvent&) const = default;
};
struct LeaderboardData {
    std::string shortCode;
    std::int64_t entryCount = 1;  // kMinEntryCount .. kMaxEntryCount
    bool operator==(const LeaderboardData&) const = default;
};
struct LeaderboardEntries {
    std::vector<std::string> shortCodes;
    std::optional<std::string> playerId;  // absent: the signed-in player
    bool operator==(const LeaderboardEntries&) const = default;
};
struct CreateChallenge {
    std::string challengeShortCode;
    std::string accessType;
    std::vector<std::string> usersToChallenge;
    std::int64_t minPlayers = 1;
    std::int64_t maxPlayers = 1;
    std::string endTime;  // ISO-8601 UTC
    bool autoStartJoinedChallengeOnMaxPlayers = false;
    bool operator==(const CreateChallenge&) const = default;
};
struct AcceptChallenge {
    std::string challengeInstanceId;
    bool operator==(const AcceptChallenge&) const = default;
};
struct DeclineChallenge {
    std::string challengeInstanceId;
    bool operator==(const DeclineChallenge&) const = default;
};

using RequestBody = std::variant<Hello, Register, Authenticate, Resume, AccountDetails, LogEvent, LeaderboardData,
                                 LeaderboardEntries, CreateChallenge, AcceptChallenge, DeclineChallenge>;

// The request kinds, in the order of RequestBody's alternatives.
enum class RequestType {
    kHello,
    kRegister,
    kAuthenticate,
    kResume,
    kAccountDetails,
    kLogEvent,
    kLeaderboardData,
    kLeaderboardEntries,
    kCreateChallenge,
    kAcceptChallenge,
    kDeclineChallenge,
};

RequestType typeOf(const RequestBody& body);
std::string_view toString(RequestType type);  // the wire "type" ("logEvent", ...)
std::optional<RequestType> requestTypeFromString(std::string_view text);

struct Request {
    std::int64_t id = 0;  // positive, unique on its connection
    RequestBody body;
    bool operator==(const Request&) const = default;
};

// ---- Replies (server -> client, same id as the request) ---------------------------------

struct HelloReply {
    std::int64_t version = kVersion;
    std::int64_t serverTime = 0;  // ms since epoch, UTC
    bool operator==(const HelloReply&) const = default;
};
// The reply to register, authenticate and resume.
struct SessionReply {
    std::string userId;
    std::string userName;
    std::string displayName;
    std::string session;
    bool operator==(const SessionReply&) const = default;
};
struct AccountDetailsReply {
    std::string userId;
    std::string displayName;
    std::int64_t currency1 = 0;  // lives
    std::int64_t currency2 = 0;  // stars
    bool operator==(const AccountDetailsReply&) const = default;
};
struct LogEventReply {
    Values scriptData;
    bool operator==(const LogEventReply&) const = default;
};
// A leaderboard entry: rank, the player, and the board's named values beside them.
struct Entry {
    std::int64_t rank = 0;
    std::string userId;
    std::string displayName;
    Values values;  // never holds "rank", "userId" or "displayName"
    bool operator==(const Entry&) const = default;
};
struct LeaderboardDataReply {
    std::vector<Entry> data;  // rank 1 first
    bool operator==(const LeaderboardDataReply&) const = default;
};
struct LeaderboardEntriesReply {
    std::map<std::string, Entry, std::less<>> entries;  // keyed by short code
    bool operator==(const LeaderboardEntriesReply&) const = default;
};
struct CreateChallengeReply {
    std::string challengeInstanceId;
    bool operator==(const CreateChallengeReply&) const = default;
};
struct AcceptChallengeReply {
    std::string challengeInstanceId;
    bool operator==(const AcceptChallengeReply&) const = default;
};
struct DeclineChallengeReply {
    bool operator==(const DeclineChallengeReply&) const = default;
};
struct ErrorReply {
    ErrorCode code = ErrorCode::kInternal;
    std::string message;
    bool operator==(const ErrorReply&) const = default;
};

using ReplyBody =
    std::variant<ErrorReply, HelloReply, SessionReply, AccountDetailsReply, LogEventReply, LeaderboardDataReply,
                 LeaderboardEntriesReply, CreateChallengeReply, AcceptChallengeReply, DeclineChallengeReply>;

struct Reply {
    std::int64_t id = 0;  // 0: an error about a frame whose id could not be read
    ReplyBody body;
    bool operator==(const Reply&) const = default;
};

// ---- Pushed messages (server -> client, no id) ------------------------------------------

struct ChallengeIssued {
    std::string challengeId;
    std::string who;  // the challenger's display name
    std::string challengerId;
    bool operator==(const ChallengeIssued&) const = default;
};
struct ChallengeStarted {
    std::string challengeId;
    bool operator==(const ChallengeStarted&) const = default;
};
struct ChallengeDeclined {
    std::string challengeId;
    bool operator==(const ChallengeDeclined&) const = default;
};
struct ChallengeWithdrawn {
    std::string challengeId;
    bool operator==(const ChallengeWithdrawn&) const = default;
};
struct ChallengeWon {
    std::string challengeId;
    bool operator==(const ChallengeWon&) const = default;
};
struct ChallengeLost {
    std::string challengeId;
    Values scriptData;  // "kacY", "kacS"
    bool operator==(const ChallengeLost&) const = default;
};
struct ChallengeDrawn {
    std::string challengeId;
    bool operator==(const ChallengeDrawn&) const = default;
};

using Push = std::variant<ChallengeIssued, ChallengeStarted, ChallengeDeclined, ChallengeWithdrawn, ChallengeWon,
                          ChallengeLost, ChallengeDrawn>;

std::string_view typeName(const Push& push);  // the wire "type" ("challengeIssued", ...)

}  // namespace protocol
