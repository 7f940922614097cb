/*
 * Checks how a binding lets the game runtime drive the backend client: frames pump it, its
 * time-outs follow real time, and its log lines go to the runtime log. A probe component sends and
 * listens with itself as owner and writes what reaches it into a trace, whose order shows where in
 * the frame things happen. The driver moves the frames and the fake transport supplies the
 * answers.
 */
#include "platform/backend/EngineBinding.hpp"
#include "platform/backend/FakeTransport.hpp"

#include "engine/Engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace backend {
namespace {

using Trace = std::vector<std::string>;

// Sends from inside the game the way a component does, and notes what reaches it.
class Probe : public engine::Component {
public:
    Trace* trace = nullptr;
    Client* client = nullptr;

    void update() override { trace->push_back("update"); }
    void later() { trace->push_back("delayed call"); }
    void sendDene() {
        client->send(
            LogEventRequest("dene").setInt("g", 0),
            [this](const LogEventResponse& r) {
                // A reply without "g", such as a failed one, is noted as "reply -1", which is how
                // the time-out test recognises it.
                trace->push_back("reply " + std::to_string(r.scriptData.getLong("g").value_or(-1)));
            },
            ownedBy(this));
    }
    void listen() {
        client->addListener<ChallengeStartedMessage>(
            [this](const ChallengeStartedMessage& m) { trace->push_back("started " + m.challengeId); }, ownedBy(this));
    }
};

class EngineBindingTest : public ::testing::Test {
protected:
    EngineBindingTest() {
        engine::GameObject& obj = rt.createObject("gsmanager");
        probe = &obj.addComponent<Probe>();
        // Both pointers must be set before the first frame, because update() writes through trace
        // without checking it.
        probe->trace = &trace;
        probe->client = &client;
        driver.frames(1);  // start() done
        trace.clear();
    }

    Trace trace;
    engine::Runtime rt;
    engine::MemoryLogSink& logs{rt.setLogSink(std::make_unique<engine::MemoryLogSink>())};
    engine::TestDriver driver{rt, 0.01};
    std::shared_ptr<FakeTransport> fake = std::make_shared<FakeTransport>();
    Client client{fake};
    // Refers to both client and rt and is declared after them, so it is destroyed while they still
    // exist. Being an optional, it can also be dropped in the middle of a test.
    std::optional<EngineBinding> binding{std::in_place, client, rt};
    Probe* probe = nullptr;
};

// Step 2 comes before the delayed calls (step 3) and the updates (step 5) of the same frame.
TEST_F(EngineBindingTest, RepliesAndMessagesArriveAtFrameStepTwo) {
    probe->sendDene();
    probe->listen();
    // The delay equals one frame of 0.01 seconds, so the call falls due in the same frame as the
    // reply and the trace can compare their order.
    probe->invoke(&Probe::later, 0.01);
    LogEventResponse reply;
    reply.scriptData.set("g", Value{20444});
    fake->answer(fake->lastEvent("dene")->id, reply);
    fake->push(ChallengeStartedMessage{"c1"});
    EXPECT_TRUE(trace.empty());
    driver.frames(1);
    EXPECT_EQ(trace, (Trace{"reply 20444", "started c1", "delayed call", "update"}));
}

TEST_F(EngineBindingTest, TimeOutRunsOnRealTimeEvenWhenGameTimeIsFrozen) {
    rt.setTimeScale(0);
    probe->sendDene();
    // 9.9 seconds stay below the default time-out, and the further 0.2 bring the total to 10.1,
    // past it. The entries are counted because updates fill the trace in the meantime.
    driver.advance(9.9);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "reply -1"), 0);
    driver.advance(0.2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "reply -1"), 1);
}

TEST_F(EngineBindingTest, DestroyedComponentGetsNoReplyOrMessage) {
    probe->sendDene();
    probe->listen();
    // Destroyed at once, so the owner is already gone when the answer and the message arrive. The
    // client must still clear both away, as the two counts at the end show.
    probe->destroyImmediate(&probe->gameObject());
    fake->answer(fake->lastEvent("dene")->id, LogEventResponse{});
    fake->push(ChallengeStartedMessage{"c1"});
    driver.frames(2);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(client.listenerCount(), 0u);
}

TEST_F(EngineBindingTest, LogLinesGoToTheRuntimeLogAndUnbindingStopsDelivery) {
    int calls = 0;
    client.send(AccountDetailsRequest{}, [&](const AccountDetailsResponse&) { ++calls; });
    // A reply for a request nobody waits for (a transport's late answer) is logged.
    struct Late : Transport {
        std::shared_ptr<Inbox> inbox;
        void start(std::shared_ptr<Inbox> i) override { inbox = std::move(i); }
        void send(RequestId, const AnyRequest&) override {}
    };
    auto late = std::make_shared<Late>();
    Client other(late);
    EngineBinding otherBinding(other, rt);
    late->inbox->post(ReplyArrived{999, AccountDetailsResponse{}});
    driver.frames(1);
    EXPECT_TRUE(logs.contains("backend: dropped a reply to request 999"));

    binding.reset();
    // With the binding gone, a frame no longer pumps the client, yet the reply is not lost: it
    // waits until deliverPending() is called directly, and calls goes from 0 to 1.
    fake->answer(fake->last(RequestKind::kAccountDetails)->id, AccountDetailsResponse{});
    driver.frames(1);
    EXPECT_EQ(calls, 0);
    client.deliverPending();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace backend
