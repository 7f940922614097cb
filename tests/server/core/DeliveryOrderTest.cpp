#include "server/core/DeliveryOrder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using server::DeliveryOrder;

// Pushes of a later state change reach their connections after those of an earlier one, however
// the two threads are scheduled after the service's lock: here the later one is ready first.
TEST(DeliveryOrder, ALaterTurnWaitsForTheEarlierOnesIncludingOnesThatHandOnNothing) {
    struct Case {
        const char* what;
        bool earlierHandsOnSomething;
    };
    for (const Case c : {Case{"earlier turn delivers", true}, Case{"earlier turn is only dropped", false}}) {
        SCOPED_TRACE(c.what);
        DeliveryOrder order;
        std::mutex logMutex;
        std::vector<std::string> log;
        auto note = [&](std::string s) {
            std::lock_guard lock(logMutex);
            log.push_back(std::move(s));
        };
        auto first = order.take(), second = order.take(), third = order.take();
        std::thread later([&, turn = std::move(third)]() mutable {
            turn.wait();
            note("third");
        });
        std::thread middle([&, turn = std::move(second)]() mutable {
            turn.wait();
            note("second");
            turn.finish();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        note("before the first");
        if (c.earlierHandsOnSomething) {
            first.wait();
            note("first");
            first.finish();
        } else {
            DeliveryOrder::Turn dropped = std::move(first);  // its scope ends: the turn finishes
        }
        middle.join();
        later.join();
        std::vector<std::string> expected{"before the first"};
        if (c.earlierHandsOnSomething) expected.push_back("first");
        expected.push_back("second");
        expected.push_back("third");
        EXPECT_EQ(log, expected);
    }
}

}  // namespace
