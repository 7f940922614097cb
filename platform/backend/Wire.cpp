/*
 * Converts requests on their way out and replies and pushed messages on their way in, field by
 * field, with no state kept between calls. An outgoing request needs two results, its body from
 * toWire() and its type tag from wireType(), and both must agree on the kind. A reply body is read
 * in the light of the RequestKind it answers, so the caller has to remember that kind until the
 * reply arrives. Pushed messages answer no request and are told apart by their own type alone. The
 * small helpers at the top build the parts that several of these conversions share.
 */
#include "platform/backend/Wire.hpp"

#include <type_traits>

namespace backend::wire {

namespace {

// Flattens the attribute list into the protocol's keyed values. Strings pass through unchanged,
// and every other alternative of the variant is converted to a 64-bit integer, so the wire sees
// only these two forms from here.
protocol::Values toWire(const std::vector<Attribute>& attributes) {
    protocol::Values out;
    for (const Attribute& a : attributes) {
        protocol::Value v = std::visit(
            [](const auto& x) -> protocol::Value {
                // This has to be if constexpr: both branches would otherwise be compiled for each
                // alternative, and a string cannot be cast to an integer.
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
                    return x;
                else
                    return static_cast<std::int64_t>(x);
            },
            a.value);
        // A name that occurs twice keeps its last value: score=5 followed by score=9 is sent as
        // score=9.
        out.insert_or_assign(a.name, std::move(v));
    }
    return out;
}

// Fills the entry by position, so the order here must follow the field order of LeaderboardEntry.
// The extra values of the row are wrapped in a Data for the game to query.
LeaderboardEntry fromWire(const protocol::Entry& e) {
    return LeaderboardEntry{e.rank, e.userId, e.displayName, Data(e.values)};
}

template <class R>
R failed(std::string code, std::string message) {
    R r;
    r.hasErrors = true;
    r.errorCode = std::move(code);
    r.errorMessage = std::move(message);
    return r;
}

// Registration and sign-in are both answered by a session, so one template fills either response.
// R is named by the caller and must have these three fields; Session is deduced from the argument.
template <class R, class Session>
R sessionResponse(const Session& s) {
    R r;
    r.userId = s.userId;
    r.userName = s.userName;
    r.displayName = s.displayName;
    return r;
}

}  // namespace

// Leaves out a default case so that a compiler can warn when a new RequestKind is not handled. The
// tag chosen here has to match the body type that toWire() builds for the same request.
protocol::RequestType wireType(RequestKind kind) {
    switch (kind) {
        case RequestKind::kRegistration:
            return protocol::RequestType::kRegister;
        case RequestKind::kAuthentication:
            return protocol::RequestType::kAuthenticate;
        case RequestKind::kAccountDetails:
            return protocol::RequestType::kAccountDetails;
        case RequestKind::kLogEvent:
            return protocol::RequestType::kLogEvent;
        case RequestKind::kLeaderboardData:
            return protocol::RequestType::kLeaderboardData;
        case RequestKind::kLeaderboardEntries:
            return protocol::RequestType::kLeaderboardEntries;
        case RequestKind::kCreateChallenge:
            return protocol::RequestType::kCreateChallenge;
        case RequestKind::kAcceptChallenge:
            return protocol::RequestType::kAcceptChallenge;
        case RequestKind::kDeclineChallenge:
            return protocol::RequestType::kDeclineChallenge;
    }
    // Reached only when kind holds none of the values listed above; the function still has to
    // return something then.
    return protocol::RequestType::kAccountDetails;
}

// Visits the request variant and builds the matching body. The lambda names its return type
// because each alternative yields a different protocol struct, while std::visit needs one common
// type. The structs are filled by position, so reordering neighbouring fields of the same type in
// the protocol would swap their values here without a compile error.
protocol::RequestBody toWire(const AnyRequest& request) {
    return std::visit(
        [](const auto& r) -> protocol::RequestBody {
            using T = std::decay_t<decltype(r)>;
            // The chain ends in a plain else that stands for the decline request. A new request
            // type needs its own branch before that else; if it happened to have a
            // challengeInstanceId, it would otherwise compile and be sent as a decline.
            if constexpr (std::is_same_v<T, RegistrationRequest>)
                return protocol::Register{r.userName, r.displayName, r.password};
            else if constexpr (std::is_same_v<T, AuthenticationRequest>)
                return protocol::Authenticate{r.userName, r.password};
            else if constexpr (std::is_same_v<T, AccountDetailsRequest>)
                return protocol::AccountDetails{};
            else if constexpr (std::is_same_v<T, LogEventRequest>)
                return protocol::LogEvent{r.eventKey, toWire(r.attributes)};
            else if constexpr (std::is_same_v<T, LeaderboardDataRequest>)
                return protocol::LeaderboardData{r.shortCode, r.entryCount};
            else if constexpr (std::is_same_v<T, LeaderboardEntriesRequest>)
                return protocol::LeaderboardEntries{r.shortCodes, r.playerId};
            else if constexpr (std::is_same_v<T, CreateChallengeRequest>)
                return protocol::CreateChallenge{r.challengeShortCode,
                                                 r.accessType,
                                                 r.usersToChallenge,
                                                 r.minPlayers,
                                                 r.maxPlayers,
                                                 r.endTime,
                                                 r.autoStartJoinedChallengeOnMaxPlayers};
            else if constexpr (std::is_same_v<T, AcceptChallengeRequest>)
                return protocol::AcceptChallenge{r.challengeInstanceId};
            else
                return protocol::DeclineChallenge{r.challengeInstanceId};
        },
        request);
}

// The kind decides which response type comes back, and the body only has to fit it. Callers can
// therefore rely on getting the alternative that belongs to their request, whether it succeeded or
// not.
AnyResponse fromWire(RequestKind kind, const protocol::ReplyBody& body) {
    // Errors are handled before the switch because any kind of request can be answered by one. The
    // protocol's error code is turned into its text, which becomes the response's error code.
    if (const auto* e = std::get_if<protocol::ErrorReply>(&body))
        return failedResponse(kind, std::string(protocol::toString(e->code)), e->message);
    // Builds the failure for a body that does not fit the kind. For example, a log-event request
    // answered by a SessionReply ends here with kErrorBadReply instead of a half-filled response.
    const auto mismatch = [kind] {
        return failedResponse(kind, std::string(kErrorBadReply), "reply of the wrong kind");
    };
    switch (kind) {
        case RequestKind::kRegistration:
            if (const auto* s = std::get_if<protocol::SessionReply>(&body))
                return sessionResponse<RegistrationResponse>(*s);
            return mismatch();
        case RequestKind::kAuthentication:
            if (const auto* s = std::get_if<protocol::SessionReply>(&body))
                return sessionResponse<AuthenticationResponse>(*s);
            return mismatch();
        case RequestKind::kAccountDetails:
            if (const auto* a = std::get_if<protocol::AccountDetailsReply>(&body)) {
                AccountDetailsResponse r;
                r.userId = a->userId;
                r.displayName = a->displayName;
                r.currency1 = a->currency1;
                r.currency2 = a->currency2;
                return r;
            }
            return mismatch();
        case RequestKind::kLogEvent:
            if (const auto* l = std::get_if<protocol::LogEventReply>(&body)) {
                LogEventResponse r;
                r.scriptData = Data(l->scriptData);
                return r;
            }
            return mismatch();
        case RequestKind::kLeaderboardData:
            if (const auto* d = std::get_if<protocol::LeaderboardDataReply>(&body)) {
                LeaderboardDataResponse r;
                // The rows keep the order in which the reply lists them; nothing is sorted here.
                r.data.reserve(d->data.size());
                for (const protocol::Entry& e : d->data) r.data.push_back(fromWire(e));
                return r;
            }
            return mismatch();
        case RequestKind::kLeaderboardEntries:
            if (const auto* d = std::get_if<protocol::LeaderboardEntriesReply>(&body)) {
                LeaderboardEntriesResponse r;
                // Each entry goes through the same conversion as a leaderboard row and is then
                // stored in its object form, under the code it came with.
                for (const auto& [code, e] : d->entries) r.entries.emplace(code, fromWire(e).asObject());
                return r;
            }
            return mismatch();
        case RequestKind::kCreateChallenge:
            if (const auto* c = std::get_if<protocol::CreateChallengeReply>(&body)) {
                CreateChallengeResponse r;
                r.challengeInstanceId = c->challengeInstanceId;
                return r;
            }
            return mismatch();
        case RequestKind::kAcceptChallenge:
            if (const auto* c = std::get_if<protocol::AcceptChallengeReply>(&body)) {
                AcceptChallengeResponse r;
                r.challengeInstanceId = c->challengeInstanceId;
                return r;
            }
            return mismatch();
        case RequestKind::kDeclineChallenge:
            // This reply has no content to copy, so it is enough to check that the body is of the
            // right alternative.
            if (std::holds_alternative<protocol::DeclineChallengeReply>(body)) return DeclineChallengeResponse{};
            return mismatch();
    }
    // Only a kind outside the enumerators gets past the switch, and it is reported like a body
    // that does not fit.
    return mismatch();
}

// Turns a pushed protocol message into the client's message type. As in toWire(), the last else
// takes whatever is not named before it, here the drawn challenge, so a new push type must be
// given a branch above it. Of the outcome messages, only the lost one carries script data.
AnyMessage fromWire(const protocol::Push& push) {
    return std::visit(
        [](const auto& m) -> AnyMessage {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, protocol::ChallengeIssued>)
                return ChallengeIssuedMessage{m.challengeId, m.who, m.challengerId};
            else if constexpr (std::is_same_v<T, protocol::ChallengeStarted>)
                return ChallengeStartedMessage{m.challengeId};
            else if constexpr (std::is_same_v<T, protocol::ChallengeDeclined>)
                return ChallengeDeclinedMessage{m.challengeId};
            else if constexpr (std::is_same_v<T, protocol::ChallengeWithdrawn>)
                return ChallengeWithdrawnMessage{m.challengeId};
            else if constexpr (std::is_same_v<T, protocol::ChallengeWon>)
                return ChallengeWonMessage{m.challengeId};
            else if constexpr (std::is_same_v<T, protocol::ChallengeLost>)
                return ChallengeLostMessage{m.challengeId, Data(m.scriptData)};
            else
                return ChallengeDrawnMessage{m.challengeId};
        },
        push);
}

}  // namespace backend::wire
