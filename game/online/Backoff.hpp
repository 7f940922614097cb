#pragma once
// The spacing of the requests the game sends again after an error reply: the server day ("dene"),
// the duel points ("dp"), the round controller's points ("c") and the session start's profile
// downloads. The first new try comes 0.5 s after the error and every further wait doubles, up to
// 30 s, so a failing or unreachable server is asked a few times a minute, never in a tight loop.
// An error that no later try can mend (the request itself is wrong) is not retried.
#include <algorithm>
#include <string_view>

namespace online {

class Backoff {
public:
    static constexpr double kFirstSeconds = 0.5;
    static constexpr double kMaxSeconds = 30.0;

    // The wait before the next try; each call doubles the one after it.
    double next() {
        const double wait = next_;
        next_ = std::min(next_ * 2, kMaxSeconds);
        return wait;
    }
    // A good reply: the next error starts from the first wait again.
    void reset() { next_ = kFirstSeconds; }

private:
    double next_{kFirstSeconds};
};

// The server's codes for a request it will refuse every time: an unknown event, an attribute
// missing or of the wrong type, a malformed request. Time-outs, lost connections and the
// server's own failures pass.
inline bool permanentError(std::string_view code) {
    return code == "bad_attribute" || code == "unknown_event" || code == "bad_request";
}

}  // namespace online
