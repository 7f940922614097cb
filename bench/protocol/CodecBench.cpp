// The codec on the frames that make up the service's load: a custom event and its reply (the
// bulk of the traffic), a top-10 and a top-100 board and a pushed duel result. Each pair is what one side
// encodes and the other decodes.
#include "protocol/Codec.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace protocol;

const Request kEvent{42, LogEvent{"levelLed", {{"lvl", Value{12}}, {"levelPuan", Value{340}}}}};
const Reply kEventReply{42, LogEventReply{{{"g", Value{20444}}}}};

Reply top(int n) {
    LeaderboardDataReply board;
    for (int i = 1; i <= n; ++i)
        board.data.push_back(Entry{i,
                                   "u_" + std::to_string(1000 + i),
                                   "Oyuncu " + std::to_string(i),
                                   {{"p", Value{std::int64_t{5000 - i * 37}}}}});
    return Reply{43, std::move(board)};
}

std::optional<RequestType> lookup(std::int64_t id) {
    if (id == 42) return RequestType::kLogEvent;
    if (id == 43) return RequestType::kLeaderboardData;
    return std::nullopt;
}

void BM_EncodeEvent(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(encodeRequest(kEvent));
}
void BM_DecodeEvent(benchmark::State& state) {
    const std::string frame = encodeRequest(kEvent);
    for (auto _ : state) benchmark::DoNotOptimize(decodeRequest(frame).ok());
}
void BM_EncodeEventReply(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(encodeReply(kEventReply));
}
void BM_DecodeEventReply(benchmark::State& state) {
    const std::string frame = encodeReply(kEventReply);
    for (auto _ : state) benchmark::DoNotOptimize(decodeServerFrame(frame, lookup).ok());
}
void BM_EncodeTopTen(benchmark::State& state) {
    const Reply reply = top(10);
    for (auto _ : state) benchmark::DoNotOptimize(encodeReply(reply));
}
// The leaderboard screen's largest reply.
void BM_EncodeTopHundred(benchmark::State& state) {
    const Reply reply = top(100);
    for (auto _ : state) benchmark::DoNotOptimize(encodeReply(reply));
}
void BM_DecodeTopTen(benchmark::State& state) {
    const std::string frame = encodeReply(top(10));
    for (auto _ : state) benchmark::DoNotOptimize(decodeServerFrame(frame, lookup).ok());
}
void BM_EncodeDecodePush(benchmark::State& state) {
    const Push lost = ChallengeLost{"ch_0123456789ab", {{"kacY", Value{3}}, {"kacS", Value{0}}}};
    for (auto _ : state) benchmark::DoNotOptimize(decodeServerFrame(encodePush(lost), nullptr).ok());
}

BENCHMARK(BM_EncodeEvent);
BENCHMARK(BM_DecodeEvent);
BENCHMARK(BM_EncodeEventReply);
BENCHMARK(BM_DecodeEventReply);
BENCHMARK(BM_EncodeTopTen);
BENCHMARK(BM_EncodeTopHundred);
BENCHMARK(BM_DecodeTopTen);
BENCHMARK(BM_EncodeDecodePush);

}  // namespace
