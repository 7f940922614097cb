// Seeded random input for both decoders: whatever arrives, the decoder returns a message or a
// reasoned error, never crashes (the sanitizer build turns a stray read into a failure), and
// whatever it accepts survives a second trip through the encoder unchanged.

#include "protocol/Codec.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace protocol {
namespace {

// Built once, on the first call. Requests, replies, errors and pushes are mixed on purpose: both
// decoders get each mutated frame, so a request also exercises the server decoder's refusals and
// the other way round. Reply ids 5 to 8 have to agree with seedLookup.
const std::vector<std::string>& seedFrames() {
    static const std::vector<std::string> frames = [] {
        std::vector<std::string> f = {
            encodeRequest({1, Hello{1}}),
            encodeRequest({2, Register{"ayse", "Ayşe", "pw"}}),
            encodeRequest({3, Authenticate{"ayse", "pw"}}),
            encodeRequest({4, Resume{"s"}}),
            encodeRequest({5, AccountDetails{}}),
            encodeRequest(
                {6, LogEvent{"chalEv",
                             {{"challengeid", Value{std::string("c1")}}, {"kacS", Value{12}}, {"kacY", Value{0}}}}}),
            encodeRequest({7, LeaderboardData{"en", 10}}),
            encodeRequest({8, LeaderboardEntries{{"bp", "dp"}, std::string("u_1")}}),
            encodeRequest({9, CreateChallenge{"ch1", "PRIVATE", {"u_2"}, 1, 1, "9999-12-31T23:59:59Z", true}}),
            encodeRequest({10, AcceptChallenge{"c1"}}),
            encodeRequest({11, DeclineChallenge{"c1"}}),
            encodeReply({5, AccountDetailsReply{"u_1", "Ayşe", 3, 7}}),
            encodeReply({6, LogEventReply{{{"g", Value{20444}}, {"msg", Value{std::string("m")}}}}}),
            encodeReply({7, LeaderboardDataReply{{Entry{1, "u_1", "A", {{"p", Value{9}}}}}}}),
            encodeReply({8, LeaderboardEntriesReply{{{"bp", Entry{2, "u_1", "A", {{"p", Value{1}}}}}}}}),
            encodeError(0, ErrorCode::kBadRequest, "frame is not JSON"),
            encodePush(ChallengeIssued{"c1", "Bo", "u_2"}),
            encodePush(ChallengeLost{"c1", {{"kacY", Value{2}}, {"kacS", Value{0}}}}),
        };
        return f;
    }();
    return frames;
}

// Reply ids of the seed frames map to the kinds they answer; other ids are unknown.
std::optional<RequestType> seedLookup(std::int64_t id) {
    // If these ids drift from the encodeReply seeds, the replies are refused as unknown and their
    // bodies are no longer decoded.
    switch (id) {
        case 5:
            return RequestType::kAccountDetails;
        case 6:
            return RequestType::kLogEvent;
        case 7:
            return RequestType::kLeaderboardData;
        case 8:
            return RequestType::kLeaderboardEntries;
        default:
            return std::nullopt;
    }
}

// Applies one to four edits, each to the result of the one before, so the string may become empty
// midway and later edits must cope with that.
std::string mutate(std::string s, std::mt19937_64& rng) {
    static const std::string tokens[] = {"{",
                                         "}",
                                         "[",
                                         "]",
                                         "\"",
                                         ",",
                                         ":",
                                         "0",
                                         "-1",
                                         "1e9",
                                         "null",
                                         "true",
                                         "9223372036854775808",
                                         "\\u0000",
                                         "\xc3",
                                         "\"id\"",
                                         "\"type\"",
                                         "{\"a\":[",
                                         "\xff"};
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits; ++i) {
        // The position may equal the size, which lets an insert append and a cut keep everything.
        // Flip and drop need an existing byte, so they wrap it: with size 10 and position 10, they
        // use 10 % 10 = 0.
        const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 4) {
            case 0:  // flip a byte
                if (!s.empty()) s[at % s.size()] = static_cast<char>(rng() & 0xff);
                break;
            case 1:  // drop a span
                // erase clamps the count to what is left, so a span of up to 8 bytes may start
                // near the end.
                if (!s.empty()) s.erase(at % s.size(), 1 + rng() % 8);
                break;
            case 2:  // insert a JSON-ish token
                s.insert(at, tokens[rng() % std::size(tokens)]);
                break;
            default:  // cut short
                // The position is at most the size, so resize only shortens and never pads with
                // zero bytes.
                s.resize(at);
                break;
        }
    }
    return s;
}

// Lengths run from 0 to 255, so the empty frame is among the inputs.
std::string randomBytes(std::mt19937_64& rng) {
    std::string s(rng() % 256, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// Compares decoded messages, not text, because an accepted frame may differ from the encoder's
// output in spacing or member order and still mean the same.
void checkRequestDecoder(const std::string& frame) {
    Result<Request> decoded = decodeRequest(frame);
    if (decoded.ok()) {
        EXPECT_GT(decoded.value().id, 0);
        Result<Request> again = decodeRequest(encodeRequest(decoded.value()));
        ASSERT_TRUE(again.ok()) << again.error().message;
        EXPECT_EQ(again.value(), decoded.value());
    } else {
        EXPECT_FALSE(decoded.error().message.empty());
        // Zero is allowed here, unlike for an accepted request: it stands for a frame whose id
        // could not be read.
        EXPECT_GE(decoded.error().id, 0);
    }
}

void checkServerDecoder(const std::string& frame) {
    Result<ServerFrame> decoded = decodeServerFrame(frame, seedLookup);
    if (!decoded.ok()) {
        EXPECT_FALSE(decoded.error().message.empty());
        return;
    }
    // An error frame also decodes to a Reply, with an ErrorReply as its body, so these two
    // branches cover whatever the decoder accepts.
    const std::string encoded = std::holds_alternative<Reply>(decoded.value())
                                    ? encodeReply(std::get<Reply>(decoded.value()))
                                    : encodePush(std::get<Push>(decoded.value()));
    // The second trip needs the same lookup, since an encoded reply carries its id but not the
    // kind it answers.
    Result<ServerFrame> again = decodeServerFrame(encoded, seedLookup);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(again.value(), decoded.value());
}

TEST(CodecFuzz, RandomBytesNeverCrashEitherDecoder) {
    // A fixed seed gives the same frames on each run, so a failure can be reproduced.
    std::mt19937_64 rng(20261222);
    for (int i = 0; i < 3000; ++i) {
        const std::string frame = randomBytes(rng);
        checkRequestDecoder(frame);
        checkServerDecoder(frame);
        // An ASSERT inside a helper returns only from that helper. This check stops the loop at
        // the first bad frame instead of reporting thousands.
        if (HasFailure()) return;
    }
}

TEST(CodecFuzz, MutatedValidFramesDecodeOrFailCleanly) {
    std::mt19937_64 rng(7350);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string& seed = seedFrames()[rng() % seedFrames().size()];
        const std::string frame = mutate(seed, rng);
        checkRequestDecoder(frame);
        checkServerDecoder(frame);
        if (decodeRequest(frame).ok()) ++accepted;
        if (HasFailure()) return;
    }
    // Mutations that keep a frame valid exercise the round-trip check, not only the error path.
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace protocol
