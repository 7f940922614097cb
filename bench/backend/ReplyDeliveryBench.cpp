// One reply through the main-thread queue: the request is registered, the transport posts its
// reply to the inbox, the pump delivers it to the handler.

#include "platform/backend/Client.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

// Keeps only the inbox: answering is the benchmark's job.
struct NullTransport : backend::Transport {
    std::shared_ptr<backend::Inbox> inbox;
    void start(std::shared_ptr<backend::Inbox> i) override { inbox = std::move(i); }
    void send(backend::RequestId, const backend::AnyRequest&) override {}
};

backend::ClientSettings quietSettings() {
    backend::ClientSettings s;
    s.realClock = [] { return 0.0; };
    s.log = [](std::string_view) {};
    return s;
}

// send + post + deliverPending + handler, one reply per pump.
void BM_OneReplyPerPump(benchmark::State& state) {
    auto transport = std::make_shared<NullTransport>();
    backend::Client client(transport, quietSettings());
    std::int64_t delivered = 0;
    for (auto _ : state) {
        const backend::RequestId id =
            client.send(backend::LogEventRequest("c"), [&](const backend::LogEventResponse&) { ++delivered; });
        transport->inbox->post(backend::ReplyArrived{id, backend::LogEventResponse{}});
        client.deliverPending();
    }
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneReplyPerPump);

// A frame's worth of replies in one pump (the session start sends six at once).
void BM_RepliesBatchedPerPump(benchmark::State& state) {
    auto transport = std::make_shared<NullTransport>();
    backend::Client client(transport, quietSettings());
    const auto batch = static_cast<std::size_t>(state.range(0));
    std::vector<backend::RequestId> ids(batch);
    std::int64_t delivered = 0;
    for (auto _ : state) {
        for (auto& id : ids)
            id = client.send(backend::LogEventRequest("c"), [&](const backend::LogEventResponse&) { ++delivered; });
        for (auto id : ids) transport->inbox->post(backend::ReplyArrived{id, backend::LogEventResponse{}});
        client.deliverPending();
    }
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(batch));
}
BENCHMARK(BM_RepliesBatchedPerPump)->Arg(6)->Arg(64);

// The reply posted from another thread, as the I/O thread does; the main thread pumps until
// it has arrived. Includes the cross-thread hand-off of the inbox lock.
void BM_ReplyFromIoThread(benchmark::State& state) {
    auto transport = std::make_shared<NullTransport>();
    backend::Client client(transport, quietSettings());
    std::atomic<backend::RequestId> toAnswer{0};
    std::atomic<bool> done{false};
    std::thread io([&] {
        while (!done.load(std::memory_order_relaxed)) {
            const backend::RequestId id = toAnswer.exchange(0, std::memory_order_acquire);
            if (id != 0) transport->inbox->post(backend::ReplyArrived{id, backend::LogEventResponse{}});
        }
    });
    for (auto _ : state) {
        bool got = false;
        const backend::RequestId id =
            client.send(backend::LogEventRequest("c"), [&](const backend::LogEventResponse&) { got = true; });
        toAnswer.store(id, std::memory_order_release);
        while (!got) client.deliverPending();
    }
    done = true;
    io.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReplyFromIoThread);

}  // namespace
