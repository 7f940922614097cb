#pragma once
// Sending a custom event again after an error reply, with a capped back-off: the first resend
// waits 0.5 s of game time, every next one twice as long, never more than 30 s, for as long as
// the owning component lives. A reply that another try cannot mend ("bad_attribute",
// "unknown_event": the server refused the event itself) is logged and not sent again. The resends
// are delayed calls of the owner, so they stop with its screen and stand still while the game
// clock is stopped.
//
//   retry::sendEvent(*this, gsmanager::event("c").intAttr("p", puan),
//                    {.success = "Score Posted Successfully...", .error = "Error Posting Score..."});
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "game/backend/gsmanager.hpp"

namespace retry {

struct BackOff {
    double first{0.5};  // seconds before the first resend
    double cap{30.0};   // no wait is longer

    // Seconds before resend number `resend` (1 is the first): first, 2 x first, ... up to cap.
    [[nodiscard]] double delay(int resend) const;
};

// An error code that the same event sent again would get again.
[[nodiscard]] bool permanent(std::string_view errorCode);

struct Options {
    std::string success;  // logged on the reply that takes the event ("" none)
    std::string error;    // logged on every error reply, with its code and what happens next
    BackOff backOff{};
    std::function<void(const gsmanager::Reply&)> done;  // once: the success or the permanent error
};

// Sends `event` now; every transient error reply schedules the same event again.
void sendEvent(engine::Component& owner, gsmanager::CustomEvent event, Options options);

}  // namespace retry
