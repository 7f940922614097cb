#pragma once
// The one list of the Tebrun wire protocol, version 1: every request with its reply, every
// pushed message, every error code. A message is a struct whose `kType` is its wire "type" and
// whose `fields()` name its members on the wire, in the order they are read; the codec, the
// backend client and the server all work from these declarations. docs/protocol.md describes
// the frames.
//
// Adding a request (the compiler stops at each step left out but the tests and the docs):
//   1. here: the request struct (`kType`, `fields()`, `using Reply`) and its reply struct; the
//      request at the end of RequestBody, its name at the end of RequestType, the reply in
//      ReplyBody (the static_asserts below check the order and the counts);
//   2. server/core/GameService: the operation (.hpp, and its body in the section's .cpp);
//   3. server/dispatch/Dispatch: its `serve()` (.hpp and .cpp: the visit over RequestBody does
//      not build without one);
//   4. platform/backend/Messages.hpp: the game's `...Request` and `...Response` names;
//   5. tests: a round trip in tests/protocol/CodecTest.cpp, the operation's cases under
//      tests/server/;
//   6. docs/protocol.md: the request, its reply and its errors.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace protocol {

inline constexpr std::int64_t kVersion = 1;
inline constexpr std::size_t kMaxFrameBytes = 65536;  // larger frames are refused (too_large)
inline constexpr std::int64_t kMinEntryCount = 1;
inline constexpr std::int64_t kMaxEntryCount = 100;
inline constexpr std::string_view kEndOfTime = "9999-12-31T23:59:59.999Z";  // a challenge without expiry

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
    kInternal,  // stays last: kErrorCodes counts up to it
};
inline constexpr std::size_t kErrorCodes = static_cast<std::size_t>(ErrorCode::kInternal) + 1;

// Wire spelling ("bad_request", ...) and back; nullopt for an unknown code.
std::string_view toString(ErrorCode code);
std::optional<ErrorCode> errorCodeFromString(std::string_view text);

// ---- Named values -----------------------------------------------------------------------

// A named value on the wire: a 64-bit integer or a string. The narrower int/long distinction
// of custom-event attributes is the server's business (it knows each event's declared types).
using Value = std::variant<std::int64_t, std::string>;

// Named values (script data, attributes, a board's values): a map by name, plus readers that
// ask for the type they expect and get nothing when the name is absent or holds another type.
class Values : public std::map<std::string, Value, std::less<>> {
public:
    using map::map;

    bool has(std::string_view name) const { return find(name) != end(); }
    // An integer that fits 32 bits; nullopt when absent, a text, or out of the int range.
    std::optional<std::int32_t> getInt(std::string_view name) const;
    std::optional<std::int64_t> getLong(std::string_view name) const;
    std::optional<std::string> getString(std::string_view name) const;
    void set(std::string name, Value value) { insert_or_assign(std::move(name), std::move(value)); }
};

// ---- Declaring fields -------------------------------------------------------------------

// A member of a message: its wire name, and how a bad value is reported. `kind` and `code`
// say it for a Values field ("attribute \"p\" ..." answered bad_attribute); `min` and `max`
// bound an integer field.
struct WireName {
    std::string_view name;
    std::string_view kind = "value";
    ErrorCode code = ErrorCode::kBadRequest;
    std::int64_t min = INT64_MIN;
    std::int64_t max = INT64_MAX;
};

template <class T, class M>
struct Field {
    WireName wire;
    M T::*member;
};

template <class T, class M>
constexpr Field<T, M> field(std::string_view name, M T::*member) {
    return {{name}, member};
}
template <class T>
constexpr Field<T, Values> valuesField(std::string_view name, Values T::*member, std::string_view kind,
                                       ErrorCode code) {
    return {{name, kind, code}, member};
}
template <class T>
constexpr Field<T, std::int64_t> rangedField(std::string_view name, std::int64_t T::*member, std::int64_t min,
                                             std::int64_t max) {
    return {{name, "value", ErrorCode::kBadRequest, min, max}, member};
}

// ---- Replies (server -> client, same id as the request) ---------------------------------

struct HelloReply {
    std::int64_t version = kVersion;
    std::int64_t serverTime = 0;  // ms since epoch, UTC
    static constexpr auto fields() {
        return std::tuple{field("version", &HelloReply::version), field("serverTime", &HelloReply::serverTime)};
    }
    bool operator==(const HelloReply&) const = default;
};
// The reply to register, authenticate and resume.
struct SessionReply {
    std::string userId;
    std::string userName;
    std::string displayName;
    std::string session;  // secret: never logged
    static constexpr auto fields() {
        return std::tuple{field("userId", &SessionReply::userId), field("userName", &SessionReply::userName),
                          field("displayName", &SessionReply::displayName), field("session", &SessionReply::session)};
    }
    bool operator==(const SessionReply&) const = default;
};
struct AccountDetailsReply {
    std::string userId;
    std::string displayName;
    std::int64_t currency1 = 0;  // lives
    std::int64_t currency2 = 0;  // stars
    static constexpr auto fields() {
        return std::tuple{
            field("userId", &AccountDetailsReply::userId), field("displayName", &AccountDetailsReply::displayName),
            field("currency1", &AccountDetailsReply::currency1), field("currency2", &AccountDetailsReply::currency2)};
    }
    bool operator==(const AccountDetailsReply&) const = default;
};
struct LogEventReply {
    Values scriptData;
    static constexpr auto fields() {
        return std::tuple{
            valuesField("scriptData", &LogEventReply::scriptData, "script value", ErrorCode::kBadRequest)};
    }
    bool operator==(const LogEventReply&) const = default;
};
// A leaderboard entry: rank, the player, and the board's named values beside them. On the wire
// it is one flat object; the fixed fields win over same-named values.
struct Entry {
    std::int64_t rank = 0;  // 1 = best
    std::string userId;
    std::string displayName;
    Values values;  // never holds "rank", "userId" or "displayName"

    // The whole entry as one keyed object: "rank", "userId", "displayName" and the values.
    Values asObject() const;
    static bool isFixedField(std::string_view name) {
        return name == "rank" || name == "userId" || name == "displayName";
    }
    bool operator==(const Entry&) const = default;
};
struct LeaderboardDataReply {
    std::vector<Entry> data;  // rank 1 first
    static constexpr auto fields() { return std::tuple{field("data", &LeaderboardDataReply::data)}; }
    bool operator==(const LeaderboardDataReply&) const = default;
};
struct LeaderboardEntriesReply {
    std::map<std::string, Entry, std::less<>> entries;  // keyed by short code; absent: no entry there
    static constexpr auto fields() { return std::tuple{field("entries", &LeaderboardEntriesReply::entries)}; }
    bool operator==(const LeaderboardEntriesReply&) const = default;
};
struct CreateChallengeReply {
    std::string challengeInstanceId;
    static constexpr auto fields() {
        return std::tuple{field("challengeInstanceId", &CreateChallengeReply::challengeInstanceId)};
    }
    bool operator==(const CreateChallengeReply&) const = default;
};
struct AcceptChallengeReply {
    std::string challengeInstanceId;
    static constexpr auto fields() {
        return std::tuple{field("challengeInstanceId", &AcceptChallengeReply::challengeInstanceId)};
    }
    bool operator==(const AcceptChallengeReply&) const = default;
};
struct DeclineChallengeReply {
    static constexpr auto fields() { return std::tuple{}; }
    bool operator==(const DeclineChallengeReply&) const = default;
};
struct SignOutReply {
    static constexpr auto fields() { return std::tuple{}; }
    bool operator==(const SignOutReply&) const = default;
};
// Instead of its fields, a reply may carry "error": {"code", "message"}.
struct ErrorReply {
    ErrorCode code = ErrorCode::kInternal;
    std::string message;  // short text for the client; details go to the server log
    bool operator==(const ErrorReply&) const = default;
};

// ---- Requests (client -> server): each names its Reply ----------------------------------

struct Hello {
    static constexpr std::string_view kType = "hello";
    using Reply = HelloReply;
    std::int64_t version = kVersion;
    static constexpr auto fields() { return std::tuple{field("version", &Hello::version)}; }
    bool operator==(const Hello&) const = default;
};
struct Register {
    static constexpr std::string_view kType = "register";
    using Reply = SessionReply;
    std::string userName;
    std::string displayName;
    std::string password;
    static constexpr auto fields() {
        return std::tuple{field("userName", &Register::userName), field("displayName", &Register::displayName),
                          field("password", &Register::password)};
    }
    bool operator==(const Register&) const = default;
};
struct Authenticate {
    static constexpr std::string_view kType = "authenticate";
    using Reply = SessionReply;
    std::string userName;
    std::string password;
    static constexpr auto fields() {
        return std::tuple{field("userName", &Authenticate::userName), field("password", &Authenticate::password)};
    }
    bool operator==(const Authenticate&) const = default;
};
struct Resume {
    static constexpr std::string_view kType = "resume";
    using Reply = SessionReply;
    std::string session;
    static constexpr auto fields() { return std::tuple{field("session", &Resume::session)}; }
    bool operator==(const Resume&) const = default;
};
struct AccountDetails {
    static constexpr std::string_view kType = "accountDetails";
    using Reply = AccountDetailsReply;
    static constexpr auto fields() { return std::tuple{}; }
    bool operator==(const AccountDetails&) const = default;
};
struct LogEvent {
    static constexpr std::string_view kType = "logEvent";
    using Reply = LogEventReply;
    std::string eventKey;
    Values attributes;
    static constexpr auto fields() {
        return std::tuple{field("eventKey", &LogEvent::eventKey),
                          valuesField("attributes", &LogEvent::attributes, "attribute", ErrorCode::kBadAttribute)};
    }
    bool operator==(const LogEvent&) const = default;
};
struct LeaderboardData {
    static constexpr std::string_view kType = "leaderboardData";
    using Reply = LeaderboardDataReply;
    std::string shortCode;
    std::int64_t entryCount = 10;  // kMinEntryCount .. kMaxEntryCount
    static constexpr auto fields() {
        return std::tuple{field("shortCode", &LeaderboardData::shortCode),
                          rangedField("entryCount", &LeaderboardData::entryCount, kMinEntryCount, kMaxEntryCount)};
    }
    bool operator==(const LeaderboardData&) const = default;
};
struct LeaderboardEntries {
    static constexpr std::string_view kType = "leaderboardEntries";
    using Reply = LeaderboardEntriesReply;
    std::vector<std::string> shortCodes;
    std::optional<std::string> playerId;  // absent: the signed-in player
    static constexpr auto fields() {
        return std::tuple{field("shortCodes", &LeaderboardEntries::shortCodes),
                          field("playerId", &LeaderboardEntries::playerId)};
    }
    bool operator==(const LeaderboardEntries&) const = default;
};
struct CreateChallenge {
    static constexpr std::string_view kType = "createChallenge";
    using Reply = CreateChallengeReply;
    std::string challengeShortCode;
    std::string accessType;
    std::vector<std::string> usersToChallenge;
    std::int64_t minPlayers = 1;
    std::int64_t maxPlayers = 1;
    std::string endTime = std::string(kEndOfTime);  // ISO-8601 UTC
    bool autoStartJoinedChallengeOnMaxPlayers = false;
    static constexpr auto fields() {
        return std::tuple{
            field("challengeShortCode", &CreateChallenge::challengeShortCode),
            field("accessType", &CreateChallenge::accessType),
            field("usersToChallenge", &CreateChallenge::usersToChallenge),
            field("minPlayers", &CreateChallenge::minPlayers),
            field("maxPlayers", &CreateChallenge::maxPlayers),
            field("endTime", &CreateChallenge::endTime),
            field("autoStartJoinedChallengeOnMaxPlayers", &CreateChallenge::autoStartJoinedChallengeOnMaxPlayers)};
    }
    bool operator==(const CreateChallenge&) const = default;
};
struct AcceptChallenge {
    static constexpr std::string_view kType = "acceptChallenge";
    using Reply = AcceptChallengeReply;
    std::string challengeInstanceId;
    static constexpr auto fields() {
        return std::tuple{field("challengeInstanceId", &AcceptChallenge::challengeInstanceId)};
    }
    bool operator==(const AcceptChallenge&) const = default;
};
struct DeclineChallenge {
    static constexpr std::string_view kType = "declineChallenge";
    using Reply = DeclineChallengeReply;
    std::string challengeInstanceId;
    static constexpr auto fields() {
        return std::tuple{field("challengeInstanceId", &DeclineChallenge::challengeInstanceId)};
    }
    bool operator==(const DeclineChallenge&) const = default;
};

// Ends the session the connection signed in with: a resume with it fails from then on, and the
// connection is no longer signed in. The account's other sessions stay.
struct SignOut {
    static constexpr std::string_view kType = "signOut";
    using Reply = SignOutReply;
    static constexpr auto fields() { return std::tuple{}; }
    bool operator==(const SignOut&) const = default;
};

// Every request kind; RequestType names them in this order.
using RequestBody = std::variant<Hello, Register, Authenticate, Resume, AccountDetails, LogEvent, LeaderboardData,
                                 LeaderboardEntries, CreateChallenge, AcceptChallenge, DeclineChallenge, SignOut>;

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
    kSignOut,
};
inline constexpr std::size_t kRequestTypes = std::variant_size_v<RequestBody>;

// The RequestType of a request struct: its place in RequestBody.
template <class T, class Variant = RequestBody>
struct RequestIndex;
template <class T, class... Ts>
struct RequestIndex<T, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::is_same_v<T, Ts>...};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i)
            if (same[i]) return i;
        return sizeof...(Ts);
    }();
};
template <class T>
inline constexpr RequestType kRequestTypeOf = static_cast<RequestType>(RequestIndex<T>::value);

// RequestType follows RequestBody: a request added, moved or taken out of one list and not the
// other does not build.
static_assert(static_cast<std::size_t>(RequestType::kSignOut) + 1 == kRequestTypes,
              "RequestType names every request of RequestBody, the last one last");
static_assert(kRequestTypeOf<Hello> == RequestType::kHello && kRequestTypeOf<Register> == RequestType::kRegister &&
                  kRequestTypeOf<Authenticate> == RequestType::kAuthenticate &&
                  kRequestTypeOf<Resume> == RequestType::kResume &&
                  kRequestTypeOf<AccountDetails> == RequestType::kAccountDetails &&
                  kRequestTypeOf<LogEvent> == RequestType::kLogEvent &&
                  kRequestTypeOf<LeaderboardData> == RequestType::kLeaderboardData &&
                  kRequestTypeOf<LeaderboardEntries> == RequestType::kLeaderboardEntries &&
                  kRequestTypeOf<CreateChallenge> == RequestType::kCreateChallenge &&
                  kRequestTypeOf<AcceptChallenge> == RequestType::kAcceptChallenge &&
                  kRequestTypeOf<DeclineChallenge> == RequestType::kDeclineChallenge &&
                  kRequestTypeOf<SignOut> == RequestType::kSignOut,
              "RequestType names the requests in RequestBody's order");

RequestType typeOf(const RequestBody& body);
std::string_view toString(RequestType type);  // the wire "type" ("logEvent", ...)
std::optional<RequestType> requestTypeFromString(std::string_view text);

struct Request {
    std::int64_t id = 0;  // positive, unique on its connection
    RequestBody body;
    bool operator==(const Request&) const = default;
};

// One alternative per distinct reply, the error first.
using ReplyBody = std::variant<ErrorReply, HelloReply, SessionReply, AccountDetailsReply, LogEventReply,
                               LeaderboardDataReply, LeaderboardEntriesReply, CreateChallengeReply,
                               AcceptChallengeReply, DeclineChallengeReply, SignOutReply>;

struct Reply {
    std::int64_t id = 0;  // 0: an error about a frame whose id could not be read
    ReplyBody body;
    bool operator==(const Reply&) const = default;
};

// ---- Pushed messages (server -> client, no id) ------------------------------------------

struct ChallengeIssued {
    static constexpr std::string_view kType = "challengeIssued";
    std::string challengeId;
    std::string who;  // the challenger's display name
    std::string challengerId;
    std::int64_t challengerPoints = 0;  // the challenger's duel points, for the invited player's stake
    static constexpr auto fields() {
        return std::tuple{field("challengeId", &ChallengeIssued::challengeId), field("who", &ChallengeIssued::who),
                          field("challengerId", &ChallengeIssued::challengerId),
                          field("challengerPoints", &ChallengeIssued::challengerPoints)};
    }
    bool operator==(const ChallengeIssued&) const = default;
};
// The pushes that carry nothing but the challenge, told apart by their type.
template <class Tag>
struct ChallengeEvent {
    static constexpr std::string_view kType = Tag::kType;
    std::string challengeId;
    static constexpr auto fields() { return std::tuple{field("challengeId", &ChallengeEvent::challengeId)}; }
    bool operator==(const ChallengeEvent&) const = default;
};
// clang-format off
struct StartedTag { static constexpr std::string_view kType = "challengeStarted"; };
struct DeclinedTag { static constexpr std::string_view kType = "challengeDeclined"; };
struct WithdrawnTag { static constexpr std::string_view kType = "challengeWithdrawn"; };
struct WonTag { static constexpr std::string_view kType = "challengeWon"; };
struct DrawnTag { static constexpr std::string_view kType = "challengeDrawn"; };
// clang-format on
using ChallengeStarted = ChallengeEvent<StartedTag>;
using ChallengeDeclined = ChallengeEvent<DeclinedTag>;
using ChallengeWithdrawn = ChallengeEvent<WithdrawnTag>;  // the challenger left, or nobody answered in time
using ChallengeWon = ChallengeEvent<WonTag>;
using ChallengeDrawn = ChallengeEvent<DrawnTag>;
struct ChallengeLost {
    static constexpr std::string_view kType = "challengeLost";
    std::string challengeId;
    Values scriptData;  // "kacY", "kacS"
    static constexpr auto fields() {
        return std::tuple{
            field("challengeId", &ChallengeLost::challengeId),
            valuesField("scriptData", &ChallengeLost::scriptData, "script value", ErrorCode::kBadRequest)};
    }
    bool operator==(const ChallengeLost&) const = default;
};

using Push = std::variant<ChallengeIssued, ChallengeStarted, ChallengeDeclined, ChallengeWithdrawn, ChallengeWon,
                          ChallengeLost, ChallengeDrawn>;

std::string_view typeName(const Push& push);  // the wire "type" ("challengeIssued", ...)

}  // namespace protocol
