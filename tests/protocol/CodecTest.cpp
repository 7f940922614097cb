/*
 * Checks the JSON codec by encoding messages and decoding them back, by parsing and writing frames
 * by hand to fix their wire form, and by feeding both decoders bad input. A reply frame does not
 * say which kind it is, so decodeServerFrame asks a lookup that maps the request id to its type;
 * pushes name their own type and decode without one. Results are asserted ok before their value is
 * read, and the decoding loops trace the frame so that a failing table row can be identified. The
 * last test compares encoded entry lists byte for byte with a reference built by the JSON library.
 */
#include "protocol/Codec.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>

namespace protocol {
namespace {

using Json = nlohmann::json;

// The ends of the 64-bit range show that integers never pass through a double, which is exact only
// up to 2^53 and would change these values.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// ---- Round trips: what one side encodes the other decodes to the same message ----------

TEST(Codec, EveryRequestRoundTrips) {
    // Besides one row per request type, the rows cover text that needs escaping (quote, backslash,
    // non-ASCII), an empty attribute map, both integer limits, a player id left out and given, and
    // the largest id.
    const std::vector<Request> requests = {
        {1, Hello{1}},
        {2, Register{"ayse", "Ayşe", "pa\"ss\\word"}},
        {3, Authenticate{"ayse", "secret"}},
        {4, Resume{"tok-123"}},
        {5, AccountDetails{}},
        {6, LogEvent{"update", {{"updt", Value{std::string("000")}}}}},
        {7, LogEvent{"setDT", {{"gy", Value{kMax}}, {"go", Value{kMin}}, {"sy", Value{0}}}}},
        {8, LogEvent{"c", {}}},
        {9, LeaderboardData{"day.day.20261222", 10}},
        {10, LeaderboardEntries{{"bp", "dp", "levelLed"}, std::nullopt}},
        {11, LeaderboardEntries{{"randomNumbers"}, std::string("u_81f2")}},
        {12, CreateChallenge{"ch1", "PRIVATE", {"u_1"}, 1, 1, "9999-12-31T23:59:59.999Z", true}},
        {13, AcceptChallenge{"chal-9"}},
        {14, SignOut{}},
        {kMax, DeclineChallenge{"chal-9"}},
    };
    for (const Request& request : requests) {
        const std::string frame = encodeRequest(request);
        SCOPED_TRACE(frame);
        Result<Request> decoded = decodeRequest(frame);
        // The message can be read only from a successful result, so a failure has to leave the
        // test here.
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(decoded.value(), request);
    }
}

TEST(Codec, EveryReplyRoundTripsForItsRequestKind) {
    const Entry ayse{3, "u_81f2", "Ayşe", {{"p", Value{1200}}, {"sev", Value{std::string("Usta")}}}};
    // The kind is listed beside each body because the body alone does not determine it: register,
    // authenticate and resume are all answered with a SessionReply.
    const struct {
        RequestType type;
        ReplyBody body;
    } cases[] = {
        {RequestType::kHello, HelloReply{1, 1766400000000}},
        {RequestType::kRegister, SessionReply{"u_1", "ayse", "Ayşe", "s1"}},
        {RequestType::kAuthenticate, SessionReply{"u_1", "ayse", "Ayşe", "s2"}},
        {RequestType::kResume, SessionReply{"u_1", "ayse", "Ayşe", "s3"}},
        {RequestType::kAccountDetails, AccountDetailsReply{"u_1", "Ayşe", 5, kMax}},
        {RequestType::kLogEvent, LogEventReply{{{"g", Value{20444}}}}},
        {RequestType::kLogEvent, LogEventReply{{{"updt", Value{3}}, {"msg", Value{std::string("yeni sürüm")}}}}},
        {RequestType::kLogEvent, LogEventReply{}},
        {RequestType::kLeaderboardData, LeaderboardDataReply{{ayse, Entry{4, "u_2", "Bo", {}}}}},
        {RequestType::kLeaderboardData, LeaderboardDataReply{}},
        {RequestType::kLeaderboardEntries, LeaderboardEntriesReply{{{"bp", ayse}}}},
        {RequestType::kLeaderboardEntries, LeaderboardEntriesReply{}},
        {RequestType::kCreateChallenge, CreateChallengeReply{"chal-1"}},
        {RequestType::kAcceptChallenge, AcceptChallengeReply{"chal-1"}},
        {RequestType::kDeclineChallenge, DeclineChallengeReply{}},
        {RequestType::kSignOut, SignOutReply{}},
        {RequestType::kLogEvent, ErrorReply{ErrorCode::kBadAttribute, "attribute \"p\" must be an int"}},
    };
    for (const auto& c : cases) {
        // The lookup below knows only id 42, so decoding succeeds only if the decoder passes on
        // the id it read from the frame.
        const Reply reply{42, c.body};
        const std::string frame = encodeReply(reply);
        SCOPED_TRACE(frame);
        Result<ServerFrame> decoded =
            decodeServerFrame(frame, [&](std::int64_t id) { return id == 42 ? std::optional(c.type) : std::nullopt; });
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        // Checked first because std::get throws on the wrong alternative, which would hide the
        // plain fact that a push came back.
        ASSERT_TRUE(std::holds_alternative<Reply>(decoded.value()));
        EXPECT_EQ(std::get<Reply>(decoded.value()), reply);
    }
}

TEST(Codec, EveryPushRoundTrips) {
    const std::vector<Push> pushes = {
        ChallengeIssued{"c1", "Ayşe", "u_1"},
        ChallengeStarted{"c1"},
        ChallengeDeclined{"c1"},
        ChallengeWithdrawn{"c1"},
        ChallengeWon{"c1"},
        ChallengeLost{"c1", {{"kacY", Value{3}}, {"kacS", Value{0}}}},
        ChallengeDrawn{"c1"},
    };
    for (const Push& push : pushes) {
        const std::string frame = encodePush(push);
        SCOPED_TRACE(frame);
        // With a null lookup, a push has to be recognised by its own members and decoded without
        // asking for a request kind.
        Result<ServerFrame> decoded = decodeServerFrame(frame, nullptr);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        ASSERT_TRUE(std::holds_alternative<Push>(decoded.value()));
        EXPECT_EQ(std::get<Push>(decoded.value()), push);
    }
}

// ---- Wire shape: the frames a third-party peer writes and reads -------------------------

TEST(Codec, RequestFramesCarryWireNamesAndJsonIntegers) {
    // Parsed with the JSON library and not with decodeRequest: a member misspelled the same way in
    // encoder and decoder would pass a round trip but break other peers.
    const Json v =
        Json::parse(encodeRequest({7, LogEvent{"levelLed", {{"lvl", Value{12}}, {"ad", Value{std::string("x")}}}}}));
    EXPECT_EQ(v.at("id").get<std::int64_t>(), 7);
    EXPECT_EQ(v.at("type"), "logEvent");
    EXPECT_EQ(v.at("eventKey"), "levelLed");
    // The number must be written as 12; the text "12" or the float 12.0 would fail this check.
    EXPECT_TRUE(v.at("attributes").at("lvl").is_number_integer());
    EXPECT_EQ(v.at("attributes").at("ad"), "x");

    const Json own = Json::parse(encodeRequest({8, LeaderboardEntries{{"bp"}, {}}}));
    EXPECT_FALSE(own.contains("playerId"));  // absent means the signed-in player
}

// These frames are typed out, not encoded, so they hold the decoder to the wire form on its own.
TEST(Codec, DecodesHandWrittenServerFrames) {
    auto lookup = [](std::int64_t id) -> std::optional<RequestType> {
        if (id == 3) return RequestType::kLeaderboardEntries;
        if (id == 4) return RequestType::kLeaderboardData;
        return std::nullopt;
    };
    Result<ServerFrame> entries = decodeServerFrame(
        R"({"id":3,"entries":{"bp":{"rank":3,"userId":"u_81f2","displayName":"Ayşe","p":1200}}})", lookup);
    ASSERT_TRUE(entries.ok()) << entries.error().message;
    // The reference points into entries, which has to outlive it. A wrong alternative at either
    // level throws and fails the test.
    const auto& reply = std::get<LeaderboardEntriesReply>(std::get<Reply>(entries.value()).body);
    // Asserted before at(), which would throw on a missing key.
    ASSERT_EQ(reply.entries.count("bp"), 1u);
    const Entry& e = reply.entries.at("bp");
    EXPECT_EQ(e.rank, 3);
    EXPECT_EQ(e.userId, "u_81f2");
    EXPECT_EQ(e.displayName, "Ayşe");
    // Members other than the fixed ones land in values: of the four members in the frame, rank,
    // userId and displayName fill fields and only p remains.
    EXPECT_EQ(e.values, (Values{{"p", Value{1200}}}));

    Result<ServerFrame> error =
        decodeServerFrame(R"({"id":0,"error":{"code":"bad_request","message":"frame is not JSON"}})", lookup);
    ASSERT_TRUE(error.ok()) << error.error().message;
    // The lookup does not know id 0, yet the frame decodes: an error reply needs no request kind,
    // so the server can answer a frame whose id it could not read.
    EXPECT_EQ(std::get<Reply>(error.value()), (Reply{0, ErrorReply{ErrorCode::kBadRequest, "frame is not JSON"}}));

    Result<ServerFrame> issued = decodeServerFrame(
        R"({"type":"challengeIssued","challengeId":"c9","who":"Bo","challengerId":"u_2","challengerPoints":320,"extra":1})",
        lookup);
    ASSERT_TRUE(issued.ok()) << issued.error().message;
    // The fourth field, left at its default in the round trip above, is read here as 320, while
    // the unknown member "extra" is ignored instead of refused.
    EXPECT_EQ(std::get<Push>(issued.value()), (Push{ChallengeIssued{"c9", "Bo", "u_2", 320}}));
}

TEST(Codec, ErrorCodesHaveWireSpellings) {
    // Each row is checked in both directions and once inside an encoded frame, so a code that is
    // missing from one of the mappings shows up.
    const std::pair<ErrorCode, std::string_view> cases[] = {
        {ErrorCode::kBadRequest, "bad_request"},
        {ErrorCode::kTooLarge, "too_large"},
        {ErrorCode::kUnauthenticated, "unauthenticated"},
        {ErrorCode::kInvalidCredentials, "invalid_credentials"},
        {ErrorCode::kLocked, "locked"},
        {ErrorCode::kNameTaken, "name_taken"},
        {ErrorCode::kUnknownEvent, "unknown_event"},
        {ErrorCode::kBadAttribute, "bad_attribute"},
        {ErrorCode::kNotFound, "not_found"},
        {ErrorCode::kNotParticipant, "not_participant"},
        {ErrorCode::kChallengeEnded, "challenge_ended"},
        {ErrorCode::kRateLimited, "rate_limited"},
        {ErrorCode::kInternal, "internal"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(toString(code), name);
        EXPECT_EQ(errorCodeFromString(name), code);
        const Json v = Json::parse(encodeError(5, code, "why"));
        EXPECT_EQ(v.at("error").at("code").get<std::string>(), name);
    }
    // The spelling is matched exactly, case included; an unknown one gives an empty optional and
    // not a fallback code.
    EXPECT_EQ(errorCodeFromString("Bad_Request"), std::nullopt);
}

// ---- Bad requests: every one a clear error with the id to answer and the code -----------

TEST(Codec, BadRequestsGetAnErrorWithTheRightIdAndCode) {
    // Each row gives the id the error must carry: 0 while no usable id has been read, 7 once it
    // has. A broken or trailing byte makes the whole text unparsable, so those rows expect 0 even
    // where an id is visible. Integers are tested just past their range: 9223372036854775808 is
    // one above the largest signed 64-bit id, and 18446744073709551615 fits only an unsigned one.
    // The entry count is refused at 0 and at 101.
    const struct {
        std::string frame;
        std::int64_t id;
        ErrorCode code;
        // Only a fragment of the message is compared, naming the offending field or reason, so the
        // rest of the wording can change without touching the table.
        std::string mentions;
    } cases[] = {
        {"not json", 0, ErrorCode::kBadRequest, "not JSON"},
        {"", 0, ErrorCode::kBadRequest, "not JSON"},
        {R"({"id":1,"type":"hello","version":1} trailing)", 0, ErrorCode::kBadRequest, "not JSON"},
        {"[1,2]", 0, ErrorCode::kBadRequest, "object"},
        {R"({"type":"hello","version":1})", 0, ErrorCode::kBadRequest, "\"id\""},
        {R"({"id":"7","type":"hello","version":1})", 0, ErrorCode::kBadRequest, "\"id\""},
        {R"({"id":0,"type":"hello","version":1})", 0, ErrorCode::kBadRequest, "\"id\""},
        {R"({"id":-3,"type":"hello","version":1})", 0, ErrorCode::kBadRequest, "\"id\""},
        {R"({"id":1.5,"type":"hello","version":1})", 0, ErrorCode::kBadRequest, "\"id\""},
        {R"({"id":9223372036854775808,"type":"hello"})", 0, ErrorCode::kBadRequest, "\"id\""},
        {R"({"id":7})", 7, ErrorCode::kBadRequest, "\"type\""},
        {R"({"id":7,"type":3})", 7, ErrorCode::kBadRequest, "\"type\""},
        {R"({"id":7,"type":"fly"})", 7, ErrorCode::kBadRequest, "unknown type \"fly\""},
        {R"({"id":7,"type":"Hello","version":1})", 7, ErrorCode::kBadRequest, "unknown type"},
        {R"({"id":7,"type":"hello","version":"1"})", 7, ErrorCode::kBadRequest, "\"version\""},
        {R"({"id":7,"type":"register","userName":"a","password":"b"})", 7, ErrorCode::kBadRequest,
         "\"displayName\" is missing"},
        {R"({"id":7,"type":"authenticate","userName":"a","password":null})", 7, ErrorCode::kBadRequest,
         "\"password\" must be a string"},
        {R"({"id":7,"type":"resume"})", 7, ErrorCode::kBadRequest, "\"session\""},
        {R"({"id":7,"type":"logEvent","attributes":{}})", 7, ErrorCode::kBadRequest, "\"eventKey\""},
        {R"({"id":7,"type":"logEvent","eventKey":"c"})", 7, ErrorCode::kBadRequest, "\"attributes\""},
        {R"({"id":7,"type":"logEvent","eventKey":"c","attributes":[1]})", 7, ErrorCode::kBadRequest,
         "\"attributes\" must be an object"},
        {R"({"id":7,"type":"logEvent","eventKey":"c","attributes":{"p":1.5}})", 7, ErrorCode::kBadAttribute,
         "attribute \"p\""},
        {R"({"id":7,"type":"logEvent","eventKey":"c","attributes":{"p":true}})", 7, ErrorCode::kBadAttribute,
         "attribute \"p\""},
        {R"({"id":7,"type":"logEvent","eventKey":"c","attributes":{"p":null}})", 7, ErrorCode::kBadAttribute,
         "attribute \"p\""},
        {R"({"id":7,"type":"logEvent","eventKey":"c","attributes":{"p":{"q":1}}})", 7, ErrorCode::kBadAttribute,
         "attribute \"p\""},
        {R"({"id":7,"type":"logEvent","eventKey":"c","attributes":{"p":18446744073709551615}})", 7,
         ErrorCode::kBadAttribute, "64-bit range"},
        {R"({"id":7,"type":"leaderboardData","shortCode":"en","entryCount":0})", 7, ErrorCode::kBadRequest,
         "\"entryCount\""},
        {R"({"id":7,"type":"leaderboardData","shortCode":"en","entryCount":101})", 7, ErrorCode::kBadRequest,
         "\"entryCount\""},
        {R"({"id":7,"type":"leaderboardData","shortCode":"en","entryCount":"10"})", 7, ErrorCode::kBadRequest,
         "\"entryCount\""},
        {R"({"id":7,"type":"leaderboardData","entryCount":10})", 7, ErrorCode::kBadRequest, "\"shortCode\""},
        {R"({"id":7,"type":"leaderboardEntries","shortCodes":"bp"})", 7, ErrorCode::kBadRequest, "\"shortCodes\""},
        {R"({"id":7,"type":"leaderboardEntries","shortCodes":["bp",1]})", 7, ErrorCode::kBadRequest, "\"shortCodes\""},
        {R"({"id":7,"type":"leaderboardEntries","shortCodes":["bp"],"playerId":5})", 7, ErrorCode::kBadRequest,
         "\"playerId\""},
        {R"({"id":7,"type":"createChallenge","challengeShortCode":"ch1","accessType":"PRIVATE",)"
         R"("usersToChallenge":["u"],"minPlayers":1,"maxPlayers":1,"endTime":"x",)"
         R"("autoStartJoinedChallengeOnMaxPlayers":"true"})",
         7, ErrorCode::kBadRequest, "\"autoStartJoinedChallengeOnMaxPlayers\""},
        {R"({"id":7,"type":"createChallenge","challengeShortCode":"ch1","accessType":"PRIVATE",)"
         R"("usersToChallenge":["u"],"maxPlayers":1,"endTime":"x",)"
         R"("autoStartJoinedChallengeOnMaxPlayers":true})",
         7, ErrorCode::kBadRequest, "\"minPlayers\""},
        {R"({"id":7,"type":"acceptChallenge"})", 7, ErrorCode::kBadRequest, "\"challengeInstanceId\""},
        {R"({"id":7,"type":"declineChallenge","challengeInstanceId":[]})", 7, ErrorCode::kBadRequest,
         "\"challengeInstanceId\""},
        {"{\"id\":7,\"type\":\"resume\",\"session\":\"\xff\xfe\"}", 0, ErrorCode::kBadRequest, "not JSON"},
        {std::string(200, '[') + std::string(200, ']'), 0, ErrorCode::kBadRequest, "not JSON"},
    };
    // The last row is well-formed JSON, 200 nested arrays, yet expects "not JSON", whereas the
    // shallow [1,2] is told that an object is needed. Depth is therefore refused during parsing,
    // before the shape of the frame is looked at.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Result<Request> decoded = decodeRequest(c.frame);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().id, c.id);
        // A wrong value inside attributes gives kBadAttribute, while a missing or misshapen
        // attributes member is a fault of the frame and gives kBadRequest.
        EXPECT_EQ(decoded.error().code, c.code);
        EXPECT_NE(decoded.error().message.find(c.mentions), std::string::npos) << decoded.error().message;
    }
}

// A frame of exactly the limit is read; one byte more is refused unread.
TEST(Codec, FrameSizeLimit) {
    // Pads the open string value with 'a' until the frame has exactly the wanted size. The default
    // head is 35 bytes and the tail 2, so a size of 100 gets 63 letters. The size must be at least
    // head plus tail, or the unsigned subtraction wraps around.
    auto frameOfSize = [](std::size_t size, const std::string& head = R"({"id":1,"type":"resume","session":")") {
        const std::string tail = "\"}";
        return head + std::string(size - head.size() - tail.size(), 'a') + tail;
    };
    const std::string atLimit = frameOfSize(kMaxFrameBytes);
    // Confirms the helper's arithmetic first; a frame one byte short would let a wrong limit pass
    // unnoticed.
    ASSERT_EQ(atLimit.size(), kMaxFrameBytes);
    Result<Request> request = decodeRequest(atLimit);
    ASSERT_TRUE(request.ok()) << request.error().message;
    // A push is used for the server side because it decodes without a lookup.
    const std::string pushAtLimit = frameOfSize(kMaxFrameBytes, R"({"type":"challengeWon","challengeId":")");
    Result<ServerFrame> push = decodeServerFrame(pushAtLimit, nullptr);
    ASSERT_TRUE(push.ok()) << push.error().message;

    // The second input is a mebibyte of spaces, which is not JSON at all. Expecting kTooLarge for
    // it shows that the size is checked before parsing.
    for (const std::string& over : {frameOfSize(kMaxFrameBytes + 1), std::string(1 << 20, ' ')}) {
        Result<Request> request = decodeRequest(over);
        ASSERT_FALSE(request.ok());
        EXPECT_EQ(request.error().code, ErrorCode::kTooLarge);
        // The first oversized frame does contain id 1, but it is never parsed, so there is no id
        // to report.
        EXPECT_EQ(request.error().id, 0);
        Result<ServerFrame> server = decodeServerFrame(over, nullptr);
        ASSERT_FALSE(server.ok());
        EXPECT_EQ(server.error().code, ErrorCode::kTooLarge);
    }
}

// ---- Bad server frames: the client gets a reason, and the id when a request can be failed -

TEST(Codec, BadServerFramesAreRefusedWithTheRequestId) {
    // Gives ids 1 to 4 one reply kind each, so a row picks the body rules it wants to break
    // through its id. Other ids, such as 99 and 0 in the table, stand for requests that are not
    // pending.
    auto lookup = [](std::int64_t id) -> std::optional<RequestType> {
        switch (id) {
            case 1:
                return RequestType::kLogEvent;
            case 2:
                return RequestType::kLeaderboardData;
            case 3:
                return RequestType::kLeaderboardEntries;
            case 4:
                return RequestType::kAccountDetails;
            default:
                return std::nullopt;
        }
    };
    // The expected id follows what could be read, not what is known: 99 is reported although no
    // request has it, while a malformed id or a push gives 0. With the id, the caller can fail the
    // waiting request instead of leaving it open.
    const struct {
        std::string frame;
        std::int64_t id;
        std::string mentions;
    } cases[] = {
        {"{", 0, "not JSON"},
        {R"("text")", 0, "object"},
        {R"({"id":"1","scriptData":{}})", 0, "\"id\""},
        {R"({"id":-1,"scriptData":{}})", 0, "\"id\""},
        {R"({"id":99,"scriptData":{}})", 99, "unknown request 99"},
        {R"({"id":0,"scriptData":{}})", 0, "unknown request"},
        {R"({"id":1})", 1, "\"scriptData\""},
        {R"({"id":1,"scriptData":{"g":1.25}})", 1, "script value \"g\""},
        {R"({"id":1,"scriptData":{"g":[1]}})", 1, "script value \"g\""},
        {R"({"id":1,"error":"bad"})", 1, "\"error\""},
        {R"({"id":1,"error":{"message":"x"}})", 1, "\"code\""},
        {R"({"id":1,"error":{"code":"teapot"}})", 1, "unknown error code \"teapot\""},
        {R"({"id":2,"data":{}})", 2, "\"data\""},
        {R"({"id":2,"data":[1]})", 2, "\"data\""},
        {R"({"id":2,"data":[{"userId":"u","displayName":"d"}]})", 2, "entry: field \"rank\""},
        {R"({"id":2,"data":[{"rank":1,"userId":"u","displayName":"d","p":false}]})", 2, "entry: value \"p\""},
        {R"({"id":3,"entries":[]})", 3, "\"entries\""},
        {R"({"id":3,"entries":{"bp":5}})", 3, "entry \"bp\""},
        {R"({"id":3,"entries":{"bp":{"rank":"1","userId":"u","displayName":"d"}}})", 3, "\"rank\""},
        {R"({"id":4,"userId":"u","displayName":"d","currency1":1})", 4, "\"currency2\""},
        {R"({"type":"challengeIssued","challengeId":"c","who":"w"})", 0, "\"challengerId\""},
        {R"({"type":"challengeLost","challengeId":"c"})", 0, "\"scriptData\""},
        {R"({"type":"challengeWon"})", 0, "\"challengeId\""},
        {R"({"type":"challengeExploded","challengeId":"c"})", 0, "unknown message type"},
        {R"({"challengeId":"c"})", 0, "\"type\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Result<ServerFrame> decoded = decodeServerFrame(c.frame, lookup);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().id, c.id);
        // Errors inside a list or map also name the place, such as entry "bp" or value "p", and
        // the fragments check this so that a bad reply can be traced to its member.
        EXPECT_NE(decoded.error().message.find(c.mentions), std::string::npos) << decoded.error().message;
    }
}

// Entry values named like the fixed fields cannot shadow them on the wire.
TEST(Codec, EntryFixedFieldsWinOverSameNamedValues) {
    // The value named rank collides with the field of the same name; written twice, the member
    // would leave it to the parser which of 1 and 99 wins.
    const Entry e{1, "u_1", "Ayşe", {{"rank", Value{99}}, {"p", Value{5}}}};
    Result<ServerFrame> decoded = decodeServerFrame(encodeReply({2, LeaderboardDataReply{{e}}}),
                                                    [](std::int64_t) { return RequestType::kLeaderboardData; });
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    // Binds to an element inside decoded, which stays alive to the end of the test.
    const Entry& back = std::get<LeaderboardDataReply>(std::get<Reply>(decoded.value()).body).data[0];
    EXPECT_EQ(back.rank, 1);
    // The colliding value is dropped, not renamed: of the two values sent, only p comes back.
    EXPECT_EQ(back.values, (Values{{"p", Value{5}}}));
}

// Entry lists are written straight to text: the same bytes as the object dump they replace,
// whatever the texts hold.
TEST(Codec, EntryListsAreTheBytesOfTheirObjects) {
    // ordered_json keeps insertion order, so id comes before the member. The dump arguments ask
    // for no indentation, leave non-ASCII text unescaped and replace invalid UTF-8 instead of
    // throwing.
    auto reference = [](std::int64_t id, const char* member, const nlohmann::ordered_json& body) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        o["id"] = id;
        o[member] = body;
        return o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    // Rebuilds an entry as a JSON object in the order in which asObject yields its members; that
    // order is part of the comparison, since the bytes have to match.
    auto object = [](const Entry& e) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        for (const auto& [name, v] : e.asObject()) {
            if (const auto* i = std::get_if<std::int64_t>(&v))
                o[name] = *i;
            else
                o[name] = std::get<std::string>(v);
        }
        return o;
    };
    // The explicit lengths matter: without the 10, the string with the embedded NUL would end
    // after "nul". The later texts each break UTF-8 in a different way, because the number of
    // replacement characters written depends on how the sequence is broken.
    const std::string texts[] = {
        "Ayşe",
        "",
        "a\"b\\c/d",
        std::string("\b\f\n\r\t\x01\x1f\x7f", 8),
        std::string("nul\0inside", 10),
        "<size=200>büyük</size> 😀",
        "\xff\xfe bad",      // not UTF-8: replaced as the dump replaces it
        "\xc3",              // a sequence cut short
        "\xe0\x80\x80",      // an overlong form
        "\xed\xa0\x80",      // a surrogate
        "\xf4\x90\x80\x80",  // past U+10FFFF
    };
    std::vector<Entry> entries;
    std::int64_t rank = 1;
    for (const std::string& t : texts) {
        // Each text is used as part of an id, as a name, as part of a value's key and as a value,
        // so escaping is tested in each position. The two limits test number printing, and the
        // value called rank repeats the collision with the fixed field.
        entries.push_back(Entry{
            rank++, "u_" + t, t, {{"p", Value{kMin}}, {"a" + t, Value{t}}, {"zz", Value{kMax}}, {"rank", Value{7}}}});
    }
    // An entry with empty strings and no values checks the separators where nothing follows the
    // fixed fields.
    entries.push_back(Entry{0, "", "", {}});
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Entry& e : entries) list.push_back(object(e));
    EXPECT_EQ(encodeReply({42, LeaderboardDataReply{entries}}), reference(42, "data", list));
    // An empty list has to be written as an empty array, not left out, since the decoder refuses a
    // reply without its data member.
    EXPECT_EQ(encodeReply({1, LeaderboardDataReply{}}), reference(1, "data", nlohmann::ordered_json::array()));

    LeaderboardEntriesReply own;
    nlohmann::ordered_json byCode = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < 3; ++i) {
        // The third code contains a quote, so the map's keys need escaping as well as its values.
        const std::string code = i == 0 ? "bp" : i == 1 ? "day.day.20240229" : "a\"q";
        // Picks entries 0, 4 and 8: plain text, the embedded NUL and the overlong sequence.
        own.entries.emplace(code, entries[i * 4]);
    }
    // Walks the reply's own map, so the reference has its members in the same order as the encoder
    // meets them.
    for (const auto& [code, e] : own.entries) byCode[code] = object(e);
    EXPECT_EQ(encodeReply({kMax, own}), reference(kMax, "entries", byCode));
    EXPECT_EQ(encodeReply({3, LeaderboardEntriesReply{}}), reference(3, "entries", nlohmann::ordered_json::object()));
}

}  // namespace
}  // namespace protocol
