#include "game/backend/Retry.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <utility>

namespace retry {

namespace {

struct Resending {
    backend::LogEventRequest request;
    Options options;
};

std::string seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

void attempt(engine::Component* owner, const std::shared_ptr<const Resending>& state, int resends) {
    gsmanager::CustomEvent event(state->request.eventKey);
    event.request = state->request;
    event.send(
        [owner, state, resends](const gsmanager::Reply& reply) {
            const Options& o = state->options;
            if (!reply.error) {
                if (!o.success.empty()) owner->log(o.success);
                if (o.done) o.done(reply);
                return;
            }
            const std::string code = reply.errorCode.empty() ? std::string("error") : reply.errorCode;
            if (permanent(reply.errorCode)) {
                owner->log(o.error + " (" + code + "); \"" + state->request.eventKey + "\" is not sent again");
                if (o.done) o.done(reply);
                return;
            }
            const double wait = o.backOff.delay(resends + 1);
            owner->log(o.error + " (" + code + "); \"" + state->request.eventKey + "\" is sent again in " +
                       seconds(wait) + " s");
            owner->invoke([owner, state, resends] { attempt(owner, state, resends + 1); }, wait);
        },
        owner);
}

}  // namespace

double BackOff::delay(int resend) const {
    if (resend < 1) resend = 1;
    // 2^(resend - 1) overflows nothing: past the cap the exponent no longer matters.
    const double grown = first * std::pow(2.0, std::min(resend - 1, 60));
    return std::min(grown, cap);
}

bool permanent(std::string_view errorCode) {
    using protocol::ErrorCode;
    return errorCode == protocol::toString(ErrorCode::kBadAttribute) ||
           errorCode == protocol::toString(ErrorCode::kUnknownEvent);
}

void sendEvent(engine::Component& owner, gsmanager::CustomEvent event, Options options) {
    auto state = std::make_shared<const Resending>(Resending{std::move(event.request), std::move(options)});
    attempt(&owner, state, 0);
}

}  // namespace retry
