#pragma once
// The game's backend exchanges, derived from the wire protocol's one list (protocol/Messages.hpp):
// every request of the protocol is a request here, with the same fields, and names its
// Response: the reply's fields plus the error flag every response carries. The client adds
// only what the game needs on top: typed attributes for custom events, typed readers of named
// values (`Data`), and own-entry replies read as keyed objects. The pushed challenge messages
// are the protocol's own.

#include "protocol/Messages.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace backend {

using RequestId = std::uint64_t;

// Named values with typed readers (script data, a leaderboard entry as a keyed object).
using Value = protocol::Value;
using Data = protocol::Values;

// Error codes a response may carry besides the server's own ("invalid_credentials", ...).
inline constexpr std::string_view kErrorTimeout = "timeout";            // no answer in time
inline constexpr std::string_view kErrorDisconnected = "disconnected";  // connection lost first
inline constexpr std::string_view kErrorBadReply = "bad_reply";         // answer unreadable
inline constexpr std::string_view kEndOfTime = protocol::kEndOfTime;

// The envelope of every response.
struct Response {
    bool hasErrors = false;
    std::string errorCode;  // the server's code ("bad_attribute", ...) or one of the above
    std::string errorMessage;
};

// ---- How the game reads a reply ---------------------------------------------------------

// The reply's fields as the wire has them, except where the game reads another shape.
template <class Reply>
struct GameReply {
    using type = Reply;
    static type from(Reply reply) { return reply; }
};

// Own-entry replies: each board's entry as one keyed object holding "rank" and the values, so
// that a caller tests "rank" before reading values, whatever the board holds.
struct OwnEntries {
    std::map<std::string, Data, std::less<>> entries;  // a board where the player has no entry is absent
    const Data* entry(std::string_view shortCode) const;
};
template <>
struct GameReply<protocol::LeaderboardEntriesReply> {
    using type = OwnEntries;
    static OwnEntries from(protocol::LeaderboardEntriesReply reply);
};

// The response to the wire request `Wire`: the envelope and the reply's fields. One type per
// request kind, even where two kinds share a reply (register, authenticate).
template <class Wire>
struct Answer : Response, GameReply<typename Wire::Reply>::type {};

// ---- Requests ---------------------------------------------------------------------------

// A request as the game sends it: the wire request itself, naming its response.
template <class Wire>
struct Ask : Wire {
    using Response = Answer<Wire>;
    Wire toWire() const { return *this; }
};

// Custom events keep each attribute's declared type (int: 32-bit, long: 64-bit, string); on
// the wire both integer types are JSON integers.
enum class AttributeType { kInt, kLong, kString };
using AttributeValue = std::variant<std::int32_t, std::int64_t, std::string>;

struct Attribute {
    std::string name;
    AttributeValue value;
    AttributeType type() const { return static_cast<AttributeType>(value.index()); }
    bool operator==(const Attribute&) const = default;
};

template <>
struct Ask<protocol::LogEvent> {
    using Response = Answer<protocol::LogEvent>;
    std::string eventKey;
    std::vector<Attribute> attributes;  // in the order set; setting a name again replaces it

    Ask() = default;
    explicit Ask(std::string key) : eventKey(std::move(key)) {}
    Ask& setInt(std::string name, std::int32_t value);
    Ask& setLong(std::string name, std::int64_t value);
    Ask& setString(std::string name, std::string value);
    const Attribute* attribute(std::string_view name) const;
    protocol::LogEvent toWire() const;
    bool operator==(const Ask&) const = default;
};

// ---- Kinds: one per request of the protocol, in its order -------------------------------

template <class Body>
struct Kinds;
template <class... Wire>
struct Kinds<std::variant<Wire...>> {
    using Requests = std::variant<Ask<Wire>...>;
    using Responses = std::variant<Answer<Wire>...>;
    using Handlers = std::variant<std::function<void(const Answer<Wire>&)>...>;
};

using AnyRequest = Kinds<protocol::RequestBody>::Requests;
using AnyResponse = Kinds<protocol::RequestBody>::Responses;
using RequestKind = protocol::RequestType;

inline RequestKind kindOf(const AnyRequest& r) { return static_cast<RequestKind>(r.index()); }
inline RequestKind kindOf(const AnyResponse& r) { return static_cast<RequestKind>(r.index()); }
using protocol::toString;

protocol::RequestBody toWire(const AnyRequest& request);
// A response of the kind's type with the error flag set.
AnyResponse failedResponse(RequestKind kind, std::string code, std::string message);
// The response for a request of `kind` from its reply: an error reply, or a body of another
// kind, sets the error flag.
AnyResponse responseFrom(RequestKind kind, protocol::ReplyBody body);

// ---- The game's names -------------------------------------------------------------------

using RegistrationRequest = Ask<protocol::Register>;
using AuthenticationRequest = Ask<protocol::Authenticate>;
using AccountDetailsRequest = Ask<protocol::AccountDetails>;
using LogEventRequest = Ask<protocol::LogEvent>;
using LeaderboardDataRequest = Ask<protocol::LeaderboardData>;
using LeaderboardEntriesRequest = Ask<protocol::LeaderboardEntries>;
using CreateChallengeRequest = Ask<protocol::CreateChallenge>;
using AcceptChallengeRequest = Ask<protocol::AcceptChallenge>;
using DeclineChallengeRequest = Ask<protocol::DeclineChallenge>;
using SignOutRequest = Ask<protocol::SignOut>;

using RegistrationResponse = RegistrationRequest::Response;
using AuthenticationResponse = AuthenticationRequest::Response;
using AccountDetailsResponse = AccountDetailsRequest::Response;
using LogEventResponse = LogEventRequest::Response;
using LeaderboardDataResponse = LeaderboardDataRequest::Response;
using LeaderboardEntriesResponse = LeaderboardEntriesRequest::Response;
using CreateChallengeResponse = CreateChallengeRequest::Response;
using AcceptChallengeResponse = AcceptChallengeRequest::Response;
using DeclineChallengeResponse = DeclineChallengeRequest::Response;
using SignOutResponse = SignOutRequest::Response;

using LeaderboardEntry = protocol::Entry;  // asObject(): the entry as one keyed object

// ---- Pushed messages: the protocol's ----------------------------------------------------

using AnyMessage = protocol::Push;
using ChallengeIssuedMessage = protocol::ChallengeIssued;
using ChallengeStartedMessage = protocol::ChallengeStarted;
using ChallengeDeclinedMessage = protocol::ChallengeDeclined;
using ChallengeWithdrawnMessage = protocol::ChallengeWithdrawn;
using ChallengeWonMessage = protocol::ChallengeWon;
using ChallengeLostMessage = protocol::ChallengeLost;
using ChallengeDrawnMessage = protocol::ChallengeDrawn;

}  // namespace backend
