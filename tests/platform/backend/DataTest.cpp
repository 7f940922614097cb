/*
 * Checks the values that requests and responses are made of, with no client or transport involved.
 * Script data is read by key through typed getters that return an empty optional on a mismatch. On
 * the way out, event attributes remember whether they are int, long or text, and toWire() turns
 * them into script data. On the way back, responseFrom() makes a protocol reply into a response of
 * the kind that was asked, with the error flag set when the two do not match.
 */
#include "platform/backend/Messages.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace backend {
namespace {

// Both limits are kept in 64 bits so that kIntMax + 1 below gives 2147483648 and does not
// overflow.
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Script data readers hand back a value only when it is there and of the type asked for.
TEST(Data, TypedReadersRefuseAbsentMistypedAndOutOfRangeValues) {
    const Data d{
        {"g", Value{20444}}, {"big", Value{kIntMax + 1}}, {"low", Value{kIntMin}}, {"msg", Value{std::string("yeni")}}};
    // One stored integer can satisfy both number getters: 20444 and the lowest 32-bit value read
    // as int and as long, 2147483648 as long alone. Texts and numbers are not converted into each
    // other.
    const struct {
        std::string name;
        std::optional<std::int32_t> asInt;
        std::optional<std::int64_t> asLong;
        std::optional<std::string> asString;
    } cases[] = {
        {"g", 20444, 20444, std::nullopt},
        {"big", std::nullopt, kIntMax + 1, std::nullopt},
        {"low", static_cast<std::int32_t>(kIntMin), kIntMin, std::nullopt},
        {"msg", std::nullopt, std::nullopt, "yeni"},
        {"absent", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.getInt(c.name), c.asInt);
        EXPECT_EQ(d.getLong(c.name), c.asLong);
        EXPECT_EQ(d.getString(c.name), c.asString);
        // has() reports presence whatever the type, so "big" is there although getInt() refuses
        // it.
        EXPECT_EQ(d.has(c.name), c.name != "absent");
    }
}

TEST(Data, EventAttributesKeepOrderTypesAndReplaceByName) {
    LogEventRequest e("setDT");
    // Four calls leave three attributes: the second "gy" replaces the first in place, keeping
    // position 0 while its type changes from long to int.
    e.setLong("gy", 5).setInt("led", 3).setString("ad", "ayse").setInt("gy", 7);
    ASSERT_EQ(e.attributes.size(), 3u);
    EXPECT_EQ(e.attributes[0].name, "gy");
    EXPECT_EQ(e.attributes[0].type(), AttributeType::kInt);  // replaced, now an int
    EXPECT_EQ(e.attributes[0].value, AttributeValue(std::int32_t{7}));
    EXPECT_EQ(e.attributes[1].type(), AttributeType::kInt);
    EXPECT_EQ(e.attributes[2].type(), AttributeType::kString);
    ASSERT_NE(e.attribute("ad"), nullptr);
    EXPECT_EQ(std::get<std::string>(e.attribute("ad")->value), "ayse");
    EXPECT_EQ(e.attribute("nope"), nullptr);

    LogEventRequest wide("setDT");
    // 2 to the power of 40 does not fit in 32 bits, so a value cut short on the way in would be
    // noticed.
    wide.setLong("go", std::int64_t{1} << 40);
    EXPECT_EQ(wide.attributes[0].type(), AttributeType::kLong);
    EXPECT_EQ(std::get<std::int64_t>(wide.attributes[0].value), std::int64_t{1} << 40);
}

TEST(Data, LeaderboardEntryReadsAsOneKeyedObject) {
    const LeaderboardEntry e{4, "u_7", "Bo", Data{{"p", Value{1200}}, {"rank", Value{99}}}};
    const Data o = e.asObject();
    EXPECT_EQ(o.getLong("rank"), 4);  // the entry's rank, not a same-named value
    EXPECT_EQ(o.getString("userId"), "u_7");
    EXPECT_EQ(o.getString("displayName"), "Bo");
    EXPECT_EQ(o.getLong("p"), 1200);
}

TEST(Data, FailedResponseHasTheKindsTypeAndTheErrorFlag) {
    for (std::size_t i = 0; i < std::variant_size_v<AnyResponse>; ++i) {
        // The cast relies on RequestKind counting up from 0 in step with the alternatives of
        // AnyResponse. A kind added to one has to be added to the other at the same place.
        const auto kind = static_cast<RequestKind>(i);
        SCOPED_TRACE(std::string(toString(kind)));
        const AnyResponse r = failedResponse(kind, "timeout", "late");
        EXPECT_EQ(kindOf(r), kind);
        std::visit(
            [](const Response& base) {
                // The visitor takes the common base, so this compiles only while each response
                // type derives from Response.
                EXPECT_TRUE(base.hasErrors);
                EXPECT_EQ(base.errorCode, "timeout");
                EXPECT_EQ(base.errorMessage, "late");
            },
            r);
    }
}

TEST(Data, EventAttributesGoOnTheWireAsIntegersAndTexts) {
    LogEventRequest e("msg");
    e.setString("ad", "Ayşe").setInt("led", -3).setLong("gy", std::int64_t{1} << 40);
    const protocol::LogEvent wire = e.toWire();
    EXPECT_EQ(wire.eventKey, "msg");
    // The int -3 and the long both become 64-bit integers, so the difference between kInt and
    // kLong ends here and is not part of the wire form.
    EXPECT_EQ(wire.attributes, (Data{{"ad", Value{std::string("Ayşe")}},
                                     {"led", Value{std::int64_t{-3}}},
                                     {"gy", Value{std::int64_t{1} << 40}}}));
}

// A reply becomes the response of the kind that was asked; an error reply or a reply of another
// kind sets the error flag, and own entries read as keyed objects.
TEST(Data, RepliesBecomeResponsesOfTheirKind) {
    const AnyResponse script = responseFrom(RequestKind::kLogEvent, protocol::LogEventReply{{{"g", Value{20444}}}});
    ASSERT_EQ(kindOf(script), RequestKind::kLogEvent);
    EXPECT_FALSE(std::get<LogEventResponse>(script).hasErrors);
    EXPECT_EQ(std::get<LogEventResponse>(script).scriptData.getLong("g"), 20444);

    // The protocol names its errors by enum and the response by text, so handlers compare strings
    // whether the server or the client itself reported the failure.
    const AnyResponse refused =
        responseFrom(RequestKind::kLogEvent,
                     protocol::ErrorReply{protocol::ErrorCode::kBadAttribute, "attribute \"p\" must be an int"});
    const auto& r = std::get<LogEventResponse>(refused);
    EXPECT_TRUE(r.hasErrors);
    EXPECT_EQ(r.errorCode, "bad_attribute");
    EXPECT_EQ(r.errorMessage, "attribute \"p\" must be an int");

    // The kind that was asked decides the type of the response, not the kind that came. A handler
    // written for account details can therefore still be called, with the error flag set.
    const AnyResponse mismatched = responseFrom(RequestKind::kAccountDetails, protocol::LogEventReply{});
    ASSERT_EQ(kindOf(mismatched), RequestKind::kAccountDetails);
    EXPECT_TRUE(std::get<AccountDetailsResponse>(mismatched).hasErrors);
    EXPECT_EQ(std::get<AccountDetailsResponse>(mismatched).errorCode, kErrorBadReply);

    protocol::LeaderboardEntriesReply entries;
    // Own entries are keyed by board name. A board missing from the reply, like "dp" below, gives
    // null from entry(), so callers must check before reading.
    entries.entries["bp"] = LeaderboardEntry{3, "u_1", "Ayşe", {{"p", Value{1200}}}};
    const AnyResponse own = responseFrom(RequestKind::kLeaderboardEntries, entries);
    const auto& o = std::get<LeaderboardEntriesResponse>(own);
    ASSERT_NE(o.entry("bp"), nullptr);
    EXPECT_EQ(o.entry("bp")->getLong("rank"), 3);
    EXPECT_EQ(o.entry("bp")->getLong("p"), 1200);
    EXPECT_EQ(o.entry("dp"), nullptr);
}

}  // namespace
}  // namespace backend
