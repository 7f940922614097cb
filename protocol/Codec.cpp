#include "protocol/Codec.hpp"

#include <boost/json.hpp>

#include <array>
#include <optional>
#include <string>

namespace protocol {
namespace json = boost::json;

// ============================================================================================
// [SECTION] Names
// ============================================================================================
namespace {

constexpr std::array<std::string_view, 13> kErrorNames = {
    "bad_request",     "too_large",     "unauthenticated", "invalid_credentials", "locked",
    "name_taken",      "unknown_event", "bad_attribute",   "not_found",           "not_participant",
    "challenge_ended", "rate_limited",  "internal"};

constexpr std::array<std::string_view, 11> kRequestNames = {
    "hello",           "register",           "authenticate",    "resume",          "accountDetails",  "logEvent",
    "leaderboardData", "leaderboardEntries", "createChallenge", "acceptChallenge", "declineChallenge"};

constexpr std::array<std::string_view, 7> kPushNames = {"challengeIssued",    "challengeStarted", "challengeDeclined",
                                                        "challengeWithdrawn", "challengeWon",     "challengeLost",
                                                        "challengeDrawn"};

static_assert(std::variant_size_v<RequestBody> == kRequestNames.size());
static_assert(std::variant_size_v<Push> == kPushNames.size());

constexpr std::string_view kRank = "rank";
constexpr std::string_view kUserId = "userId";
constexpr std::string_view kDisplayName = "displayName";

bool isEntryField(std::string_view name) { return name == kRank || name == kUserId || name == kDisplayName; }

}  // namespace

std::string_view toString(ErrorCode code) { return kErrorNames.at(static_cast<std::size_t>(code)); }

std::optional<ErrorCode> errorCodeFromString(std::string_view text) {
    for (std::size_t i = 0; i < kErrorNames.size(); ++i)
        if (kErrorNames[i] == text) return static_cast<ErrorCode>(i);
    return std::nullopt;
}

RequestType typeOf(const RequestBody& body) { return static_cast<RequestType>(body.index()); }

std::string_view toString(RequestType type) { return kRequestNames.at(static_cast<std::size_t>(type)); }

std::optional<RequestType> requestTypeFromString(std::string_view text) {
    for (std::size_t i = 0; i < kRequestNames.size(); ++i)
        if (kRequestNames[i] == text) return static_cast<RequestType>(i);
    return std::nullopt;
}

std::string_view typeName(const Push& push) { return kPushNames.at(push.index()); }

// ============================================================================================
// [SECTION] Reading fields
// ============================================================================================
namespace {

std::string quoted(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    out += '"';
    out += name;
    out += '"';
    return out;
}

std::string toStd(const json::string& s) { return std::string(s.data(), s.size()); }

// Reads typed fields of one JSON object; the first failure is kept and later reads return
// defaults, so a decoder reads all its fields and checks once at the end.
class Fields {
public:
    Fields(const json::object& object, std::string_view what) : object_(object), what_(what) {}

    bool failed() const { return error_.has_value(); }
    DecodeError error(std::int64_t id) const { return DecodeError{id, code_, *error_}; }

    void fail(std::string message, ErrorCode code = ErrorCode::kBadRequest) {
        if (error_) return;
        error_ = std::move(message);
        code_ = code;
    }

    const json::value* find(std::string_view key) { return object_.if_contains(key); }

    const json::value* require(std::string_view key) {
        const json::value* v = find(key);
        if (!v) fail(what_ + "field " + quoted(key) + " is missing");
        return v;
    }

    std::string string(std::string_view key) {
        const json::value* v = require(key);
        if (!v) return {};
        if (const json::string* s = v->if_string()) return toStd(*s);
        fail(what_ + "field " + quoted(key) + " must be a string");
        return {};
    }

    std::optional<std::string> optionalString(std::string_view key) {
        const json::value* v = find(key);
        if (!v) return std::nullopt;
        if (const json::string* s = v->if_string()) return toStd(*s);
        fail(what_ + "field " + quoted(key) + " must be a string");
        return std::nullopt;
    }

    std::int64_t integer(std::string_view key) {
        const json::value* v = require(key);
        if (!v) return 0;
        if (const std::int64_t* i = v->if_int64()) return *i;
        if (v->is_uint64())
            fail(what_ + "field " + quoted(key) + " is out of the 64-bit range");
        else
            fail(what_ + "field " + quoted(key) + " must be an integer");
        return 0;
    }

    bool boolean(std::string_view key) {
        const json::value* v = require(key);
        if (!v) return false;
        if (const bool* b = v->if_bool()) return *b;
        fail(what_ + "field " + quoted(key) + " must be true or false");
        return false;
    }

    std::vector<std::string> strings(std::string_view key) {
        std::vector<std::string> out;
        const json::value* v = require(key);
        if (!v) return out;
        const json::array* a = v->if_array();
        if (!a) {
            fail(what_ + "field " + quoted(key) + " must be an array of strings");
            return out;
        }
        out.reserve(a->size());
        for (const json::value& item : *a) {
            const json::string* s = item.if_string();
            if (!s) {
                fail(what_ + "field " + quoted(key) + " must be an array of strings");
                return {};
            }
            out.push_back(toStd(*s));
        }
        return out;
    }

    const json::object* object(std::string_view key) {
        const json::value* v = require(key);
        if (!v) return nullptr;
        if (const json::object* o = v->if_object()) return o;
        fail(what_ + "field " + quoted(key) + " must be an object");
        return nullptr;
    }

    // A JSON value as a named value: an integer within 64 bits or a string.
    std::optional<Value> value(const json::value& v, std::string_view kind, std::string_view name, ErrorCode code) {
        if (const std::int64_t* i = v.if_int64()) return Value{*i};
        if (const json::string* s = v.if_string()) return Value{toStd(*s)};
        if (v.is_uint64())
            fail(what_ + std::string(kind) + " " + quoted(name) + " is out of the 64-bit range", code);
        else
            fail(what_ + std::string(kind) + " " + quoted(name) + " must be an integer or a string", code);
        return std::nullopt;
    }

    Values values(std::string_view key, std::string_view kind, ErrorCode code) {
        Values out;
        const json::object* o = object(key);
        if (!o) return out;
        for (const auto& item : *o) {
            std::optional<Value> v = value(item.value(), kind, item.key(), code);
            if (!v) return {};
            out.insert_or_assign(std::string(item.key()), std::move(*v));
        }
        return out;
    }

private:
    const json::object& object_;
    std::string what_;  // prefix naming the nested object, e.g. "entry: "
    std::optional<std::string> error_;
    ErrorCode code_ = ErrorCode::kBadRequest;
};

// Parses a frame into a JSON object; the error (id 0) says why it is not one.
std::variant<json::value, DecodeError> parseFrame(std::string_view frame) {
    if (frame.size() > kMaxFrameBytes)
        return DecodeError{
            0, ErrorCode::kTooLarge,
            "frame of " + std::to_string(frame.size()) + " bytes exceeds " + std::to_string(kMaxFrameBytes)};
    json::parse_options options;
    options.max_depth = 16;  // our messages nest three deep; deeper input is refused, not recursed
    std::error_code ec;
    json::value v = json::parse(json::string_view(frame.data(), frame.size()), ec, {}, options);
    if (ec) return DecodeError{0, ErrorCode::kBadRequest, "frame is not JSON: " + ec.message()};
    if (!v.is_object()) return DecodeError{0, ErrorCode::kBadRequest, "frame must be a JSON object"};
    return v;
}

Entry readEntry(const json::object& o, Fields& outer) {
    Fields f(o, "entry: ");
    Entry e;
    e.rank = f.integer(kRank);
    e.userId = f.string(kUserId);
    e.displayName = f.string(kDisplayName);
    for (const auto& item : o) {
        if (isEntryField(item.key())) continue;
        std::optional<Value> v = f.value(item.value(), "value", item.key(), ErrorCode::kBadRequest);
        if (!v) break;
        e.values.insert_or_assign(std::string(item.key()), std::move(*v));
    }
    if (f.failed()) outer.fail(f.error(0).message);
    return e;
}

}  // namespace

// ============================================================================================
// [SECTION] Requests
// ============================================================================================
namespace {

RequestBody readRequestBody(RequestType type, Fields& f) {
    switch (type) {
        case RequestType::kHello:
            return Hello{f.integer("version")};
        case RequestType::kRegister: {
            Register r;
            r.userName = f.string("userName");
            r.displayName = f.string("displayName");
            r.password = f.string("password");
            return r;
        }
        case RequestType::kAuthenticate: {
            Authenticate r;
            r.userName = f.string("userName");
            r.password = f.string("password");
            return r;
        }
        case RequestType::kResume:
            return Resume{f.string("session")};
        case RequestType::kAccountDetails:
            return AccountDetails{};
        case RequestType::kLogEvent: {
            LogEvent r;
            r.eventKey = f.string("eventKey");
            r.attributes = f.values("attributes", "attribute", ErrorCode::kBadAttribute);
            return r;
        }
        case RequestType::kLeaderboardData: {
            LeaderboardData r;
            r.shortCode = f.string("shortCode");
            r.entryCount = f.integer("entryCount");
            if (!f.failed() && (r.entryCount < kMinEntryCount || r.entryCount > kMaxEntryCount))
                f.fail("field \"entryCount\" must be " + std::to_string(kMinEntryCount) + " to " +
                       std::to_string(kMaxEntryCount));
            return r;
        }
        case RequestType::kLeaderboardEntries: {
            LeaderboardEntries r;
            r.shortCodes = f.strings("shortCodes");
            r.playerId = f.optionalString("playerId");
            return r;
        }
        case RequestType::kCreateChallenge: {
            CreateChallenge r;
            r.challengeShortCode = f.string("challengeShortCode");
            r.accessType = f.string("accessType");
            r.usersToChallenge = f.strings("usersToChallenge");
            r.minPlayers = f.integer("minPlayers");
            r.maxPlayers = f.integer("maxPlayers");
            r.endTime = f.string("endTime");
            r.autoStartJoinedChallengeOnMaxPlayers = f.boolean("autoStartJoinedChallengeOnMaxPlayers");
            return r;
        }
        case RequestType::kAcceptChallenge:
            return AcceptChallenge{f.string("challengeInstanceId")};
        case RequestType::kDeclineChallenge:
            return DeclineChallenge{f.string("challengeInstanceId")};
    }
    f.fail("unknown request type");
    return AccountDetails{};
}

json::object valuesObject(const Values& values) {
    json::object o;
    for (const auto& [name, v] : values) {
        if (const std::int64_t* i = std::get_if<std::int64_t>(&v))
            o[name] = *i;
        else
            o[name] = std::get<std::string>(v);
    }
    return o;
}

json::array stringArray(const std::vector<std::string>& items) {
    json::array a;
    a.reserve(items.size());
    for (const std::string& s : items) a.emplace_back(s);
    return a;
}

void writeRequestBody(const RequestBody& body, json::object& o) {
    std::visit(
        [&o](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, Hello>) {
                o["version"] = r.version;
            } else if constexpr (std::is_same_v<T, Register>) {
                o["userName"] = r.userName;
                o["displayName"] = r.displayName;
                o["password"] = r.password;
            } else if constexpr (std::is_same_v<T, Authenticate>) {
                o["userName"] = r.userName;
                o["password"] = r.password;
            } else if constexpr (std::is_same_v<T, Resume>) {
                o["session"] = r.session;
            } else if constexpr (std::is_same_v<T, AccountDetails>) {
            } else if constexpr (std::is_same_v<T, LogEvent>) {
                o["eventKey"] = r.eventKey;
                o["attributes"] = valuesObject(r.attributes);
            } else if constexpr (std::is_same_v<T, LeaderboardData>) {
                o["shortCode"] = r.shortCode;
                o["entryCount"] = r.entryCount;
            } else if constexpr (std::is_same_v<T, LeaderboardEntries>) {
                o["shortCodes"] = stringArray(r.shortCodes);
                if (r.playerId) o["playerId"] = *r.playerId;
            } else if constexpr (std::is_same_v<T, CreateChallenge>) {
                o["challengeShortCode"] = r.challengeShortCode;
                o["accessType"] = r.accessType;
                o["usersToChallenge"] = stringArray(r.usersToChallenge);
                o["minPlayers"] = r.minPlayers;
                o["maxPlayers"] = r.maxPlayers;
                o["endTime"] = r.endTime;
                o["autoStartJoinedChallengeOnMaxPlayers"] = r.autoStartJoinedChallengeOnMaxPlayers;
            } else if constexpr (std::is_same_v<T, AcceptChallenge> || std::is_same_v<T, DeclineChallenge>) {
                o["challengeInstanceId"] = r.challengeInstanceId;
            }
        },
        body);
}

}  // namespace

Result<Request> decodeRequest(std::string_view frame) {
    auto parsed = parseFrame(frame);
    if (auto* e = std::get_if<DecodeError>(&parsed)) return std::move(*e);
    const json::object& o = std::get<json::value>(parsed).get_object();

    const json::value* idValue = o.if_contains("id");
    const std::int64_t* id = idValue ? idValue->if_int64() : nullptr;
    if (!id || *id <= 0)
        return DecodeError{0, ErrorCode::kBadRequest,
                           idValue ? "field \"id\" must be a positive integer" : "field \"id\" is missing"};

    Fields f(o, "");
    std::string typeText = f.string("type");
    if (f.failed()) return f.error(*id);
    std::optional<RequestType> type = requestTypeFromString(typeText);
    if (!type) return DecodeError{*id, ErrorCode::kBadRequest, "unknown type " + quoted(typeText)};

    RequestBody body = readRequestBody(*type, f);
    if (f.failed()) return f.error(*id);
    return Request{*id, std::move(body)};
}

std::string encodeRequest(const Request& request) {
    json::object o;
    o["id"] = request.id;
    o["type"] = toString(typeOf(request.body));
    writeRequestBody(request.body, o);
    return json::serialize(o);
}

// ============================================================================================
// [SECTION] Replies
// ============================================================================================
namespace {

json::object entryObject(const Entry& e) {
    json::object o = valuesObject(e.values);
    o[kRank] = e.rank;
    o[kUserId] = e.userId;
    o[kDisplayName] = e.displayName;
    return o;
}

void writeReplyBody(const ReplyBody& body, json::object& o) {
    std::visit(
        [&o](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, ErrorReply>) {
                json::object e;
                e["code"] = toString(r.code);
                e["message"] = r.message;
                o["error"] = std::move(e);
            } else if constexpr (std::is_same_v<T, HelloReply>) {
                o["version"] = r.version;
                o["serverTime"] = r.serverTime;
            } else if constexpr (std::is_same_v<T, SessionReply>) {
                o["userId"] = r.userId;
                o["userName"] = r.userName;
                o["displayName"] = r.displayName;
                o["session"] = r.session;
            } else if constexpr (std::is_same_v<T, AccountDetailsReply>) {
                o["userId"] = r.userId;
                o["displayName"] = r.displayName;
                o["currency1"] = r.currency1;
                o["currency2"] = r.currency2;
            } else if constexpr (std::is_same_v<T, LogEventReply>) {
                o["scriptData"] = valuesObject(r.scriptData);
            } else if constexpr (std::is_same_v<T, LeaderboardDataReply>) {
                json::array a;
                a.reserve(r.data.size());
                for (const Entry& e : r.data) a.emplace_back(entryObject(e));
                o["data"] = std::move(a);
            } else if constexpr (std::is_same_v<T, LeaderboardEntriesReply>) {
                json::object entries;
                for (const auto& [code, e] : r.entries) entries[code] = entryObject(e);
                o["entries"] = std::move(entries);
            } else if constexpr (std::is_same_v<T, CreateChallengeReply> || std::is_same_v<T, AcceptChallengeReply>) {
                o["challengeInstanceId"] = r.challengeInstanceId;
            } else if constexpr (std::is_same_v<T, DeclineChallengeReply>) {
            }
        },
        body);
}

ReplyBody readReplyBody(RequestType type, Fields& f) {
    switch (type) {
        case RequestType::kHello: {
            HelloReply r;
            r.version = f.integer("version");
            r.serverTime = f.integer("serverTime");
            return r;
        }
        case RequestType::kRegister:
        case RequestType::kAuthenticate:
        case RequestType::kResume: {
            SessionReply r;
            r.userId = f.string("userId");
            r.userName = f.string("userName");
            r.displayName = f.string("displayName");
            r.session = f.string("session");
            return r;
        }
        case RequestType::kAccountDetails: {
            AccountDetailsReply r;
            r.userId = f.string("userId");
            r.displayName = f.string("displayName");
            r.currency1 = f.integer("currency1");
            r.currency2 = f.integer("currency2");
            return r;
        }
        case RequestType::kLogEvent:
            return LogEventReply{f.values("scriptData", "script value", ErrorCode::kBadRequest)};
        case RequestType::kLeaderboardData: {
            LeaderboardDataReply r;
            const json::value* v = f.require("data");
            if (!v) return r;
            const json::array* a = v->if_array();
            if (!a) {
                f.fail("field \"data\" must be an array of entries");
                return r;
            }
            r.data.reserve(a->size());
            for (const json::value& item : *a) {
                const json::object* e = item.if_object();
                if (!e) {
                    f.fail("field \"data\" must be an array of entries");
                    break;
                }
                r.data.push_back(readEntry(*e, f));
                if (f.failed()) break;
            }
            return r;
        }
        case RequestType::kLeaderboardEntries: {
            LeaderboardEntriesReply r;
            const json::object* entries = f.object("entries");
            if (!entries) return r;
            for (const auto& item : *entries) {
                const json::object* e = item.value().if_object();
                if (!e) {
                    f.fail("entry " + quoted(item.key()) + " must be an object");
                    break;
                }
                r.entries.insert_or_assign(std::string(item.key()), readEntry(*e, f));
                if (f.failed()) break;
            }
            return r;
        }
        case RequestType::kCreateChallenge:
            return CreateChallengeReply{f.string("challengeInstanceId")};
        case RequestType::kAcceptChallenge:
            return AcceptChallengeReply{f.string("challengeInstanceId")};
        case RequestType::kDeclineChallenge:
            return DeclineChallengeReply{};
    }
    f.fail("unknown request type");
    return DeclineChallengeReply{};
}

Push readPush(std::size_t index, Fields& f) {
    std::string id = f.string("challengeId");
    switch (index) {
        case 0: {
            ChallengeIssued m{std::move(id), {}, {}};
            m.who = f.string("who");
            m.challengerId = f.string("challengerId");
            return m;
        }
        case 1:
            return ChallengeStarted{std::move(id)};
        case 2:
            return ChallengeDeclined{std::move(id)};
        case 3:
            return ChallengeWithdrawn{std::move(id)};
        case 4:
            return ChallengeWon{std::move(id)};
        case 5: {
            ChallengeLost m{std::move(id), {}};
            m.scriptData = f.values("scriptData", "script value", ErrorCode::kBadRequest);
            return m;
        }
        default:
            return ChallengeDrawn{std::move(id)};
    }
}

}  // namespace

std::string encodeReply(const Reply& reply) {
    json::object o;
    o["id"] = reply.id;
    writeReplyBody(reply.body, o);
    return json::serialize(o);
}

std::string encodeError(std::int64_t id, ErrorCode code, std::string_view message) {
    return encodeReply(Reply{id, ErrorReply{code, std::string(message)}});
}

std::string encodePush(const Push& push) {
    json::object o;
    o["type"] = typeName(push);
    std::visit(
        [&o](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            o["challengeId"] = m.challengeId;
            if constexpr (std::is_same_v<T, ChallengeIssued>) {
                o["who"] = m.who;
                o["challengerId"] = m.challengerId;
            } else if constexpr (std::is_same_v<T, ChallengeLost>) {
                o["scriptData"] = valuesObject(m.scriptData);
            }
        },
        push);
    return json::serialize(o);
}

Result<ServerFrame> decodeServerFrame(std::string_view frame, const ReplyTypeLookup& typeOfId) {
    auto parsed = parseFrame(frame);
    if (auto* e = std::get_if<DecodeError>(&parsed)) return std::move(*e);
    const json::object& o = std::get<json::value>(parsed).get_object();
    Fields f(o, "");

    if (const json::value* idValue = o.if_contains("id")) {
        const std::int64_t* id = idValue->if_int64();
        if (!id || *id < 0)
            return DecodeError{0, ErrorCode::kBadRequest, "field \"id\" must be a non-negative integer"};
        if (const json::value* errorValue = o.if_contains("error")) {
            const json::object* eo = errorValue->if_object();
            if (!eo) return DecodeError{*id, ErrorCode::kBadRequest, "field \"error\" must be an object"};
            Fields ef(*eo, "error: ");
            std::string codeText = ef.string("code");
            std::string message = ef.optionalString("message").value_or("");
            if (ef.failed()) return ef.error(*id);
            std::optional<ErrorCode> code = errorCodeFromString(codeText);
            if (!code) return DecodeError{*id, ErrorCode::kBadRequest, "unknown error code " + quoted(codeText)};
            return ServerFrame{Reply{*id, ErrorReply{*code, std::move(message)}}};
        }
        std::optional<RequestType> type = (*id > 0 && typeOfId) ? typeOfId(*id) : std::optional<RequestType>{};
        if (!type) return DecodeError{*id, ErrorCode::kBadRequest, "reply to unknown request " + std::to_string(*id)};
        ReplyBody body = readReplyBody(*type, f);
        if (f.failed()) return f.error(*id);
        return ServerFrame{Reply{*id, std::move(body)}};
    }

    std::string typeText = f.string("type");
    if (f.failed()) return f.error(0);
    for (std::size_t i = 0; i < kPushNames.size(); ++i) {
        if (kPushNames[i] != typeText) continue;
        Push push = readPush(i, f);
        if (f.failed()) return f.error(0);
        return ServerFrame{std::move(push)};
    }
    return DecodeError{0, ErrorCode::kBadRequest, "unknown message type " + quoted(typeText)};
}

}  // namespace protocol
