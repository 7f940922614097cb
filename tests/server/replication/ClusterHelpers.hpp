#pragma once
// What the tests of several nodes (and of duels across restarts) do alike: sign a player up,
// challenge one whose sign-up may still be on its way to this node, and read replies and pushes.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "protocol/Messages.hpp"
#include "tests/server/TestClient.hpp"

namespace servertest {

inline protocol::SessionReply signUp(TestClient& c, const std::string& name) {
    auto r = c.call(protocol::Register{name, "D " + name, "pw-12345"});
    auto* s = r ? std::get_if<protocol::SessionReply>(&r->body) : nullptr;
    EXPECT_NE(s, nullptr) << "register " << name;
    return s ? *s : protocol::SessionReply{};
}

// Creates a challenge from `from` to `to`, tried again while the node has not heard of the
// invited player yet (their sign-up reaches it through the outbox); "" when it never is.
inline std::string challenge(TestClient& from, const std::string& to,
                             const std::string& endTime = "9999-12-31T23:59:59Z") {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto r = from.call(protocol::CreateChallenge{"duel", "PRIVATE", {to}, 1, 1, endTime, true});
        if (!r) return "";
        if (auto* c = std::get_if<protocol::CreateChallengeReply>(&r->body)) return c->challengeInstanceId;
        std::this_thread::sleep_for(20ms);
    }
    return "";
}

inline const protocol::ErrorReply* errorOf(const std::optional<protocol::Reply>& r) {
    return r ? std::get_if<protocol::ErrorReply>(&r->body) : nullptr;
}

// Whether the push is a `T` of challenge `id`.
template <class T>
bool is(const std::optional<protocol::Push>& push, const std::string& id) {
    const T* p = push ? std::get_if<T>(&*push) : nullptr;
    return p && p->challengeId == id;
}

}  // namespace servertest
