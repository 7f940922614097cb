#include "platform/backend/Client.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <limits>

namespace backend {

namespace {
template <class H>
struct HandlerResponse;
template <class R>
struct HandlerResponse<std::function<void(const R&)>> {
    using type = R;
};

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Client::Client(std::shared_ptr<Transport> transport, ClientSettings settings)
    : transport_(std::move(transport)), settings_(std::move(settings)) {
    if (!settings_.realClock) settings_.realClock = steadySeconds;
    if (transport_) transport_->start(inbox_);
}

Client::~Client() {
    if (transport_) transport_->stop();
}

void Client::setRealClock(std::function<double()> clock) {
    settings_.realClock = clock ? std::move(clock) : std::function<double()>(steadySeconds);
}

void Client::setLog(std::function<void(std::string_view)> log) { settings_.log = std::move(log); }

double Client::now() const { return settings_.realClock(); }

void Client::log(std::string_view line) const {
    if (settings_.log)
        settings_.log(line);
    else
        std::cerr << "backend: " << line << '\n';
}

RequestId Client::submit(AnyRequest request, AnyHandler handler, Owner owner) {
    const RequestId id = ++nextRequestId_;
    pending_.emplace(id, Pending{std::move(handler), std::move(owner), now() + settings_.requestTimeoutSeconds,
                                 std::chrono::steady_clock::now()});
    if (transport_)
        transport_->send(id, request);
    else
        inbox_->post(RequestFailed{id, std::string(kErrorDisconnected), "no transport"});
    return id;
}

ListenerId Client::addListenerAt(std::size_t index, std::function<void(const AnyMessage&)> call, Owner owner) {
    const ListenerId id = ++nextListenerId_;
    listeners_.push_back(Listener{id, index, std::move(call), std::move(owner)});
    return id;
}

void Client::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Client::removeListeners(const void* ownerKey) {
    if (!ownerKey) return;
    std::erase_if(listeners_, [ownerKey](const Listener& l) { return l.owner.key() == ownerKey; });
}

std::size_t Client::listenerCount() const {
    std::size_t n = 0;
    for (const Listener& l : listeners_) n += l.owner.alive() ? 1 : 0;
    return n;
}

void Client::deliverPending() {
    if (delivering_) return;
    delivering_ = true;
    arrived_.clear();
    inbox_->takeAll(arrived_);
    for (Incoming& item : arrived_) {
        if (auto* reply = std::get_if<ReplyArrived>(&item))
            complete(reply->id, std::move(reply->response));
        else if (auto* failure = std::get_if<RequestFailed>(&item))
            fail(failure->id, std::move(failure->code), std::move(failure->message));
        else if (auto* message = std::get_if<AnyMessage>(&item))
            dispatch(*message);
        else
            log(std::get<TransportLog>(item).line);
    }
    arrived_.clear();
    expireOverdue();
    delivering_ = false;
}

void Client::awaitReplies(double limitSeconds) {
    if (pending_.empty()) return;
    using clock = std::chrono::steady_clock;
    const auto limit = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(limitSeconds));
    clock::time_point last{};
    for (const auto& [id, p] : pending_) last = std::max(last, p.sentWall + limit);
    inbox_->waitUntil(
        [&](const std::vector<Incoming>& queued) {
            const auto now = clock::now();
            for (const auto& [id, p] : pending_) {
                if (now >= p.sentWall + limit) continue;  // waited for once already
                const bool answered = std::any_of(queued.begin(), queued.end(), [id = id](const Incoming& item) {
                    if (const auto* r = std::get_if<ReplyArrived>(&item)) return r->id == id;
                    if (const auto* f = std::get_if<RequestFailed>(&item)) return f->id == id;
                    return false;
                });
                if (!answered) return false;
            }
            return true;
        },
        last);
}

void Client::runHandler(Pending& pending, const AnyResponse& response) {
    if (!pending.owner.alive()) return;  // its component is gone: drop unrun
    std::visit(
        [&](auto& handler) {
            using R = typename HandlerResponse<std::decay_t<decltype(handler)>>::type;
            if (!handler) return;
            try {
                if (const R* typed = std::get_if<R>(&response)) {
                    handler(*typed);
                } else {  // a transport fault, but the caller still gets its one answer
                    constexpr auto kind = static_cast<RequestKind>(VariantIndex<R, AnyResponse>::value);
                    handler(std::get<R>(failedResponse(kind, std::string(kErrorBadReply), "reply of the wrong kind")));
                }
            } catch (const std::exception& e) {
                log(std::string("reply handler failed: ") + e.what());
            } catch (...) {
                log("reply handler failed");
            }
        },
        pending.handler);
}

void Client::complete(RequestId id, AnyResponse response) {
    auto it = pending_.find(id);
    if (it == pending_.end()) {
        log("dropped a reply to request " + std::to_string(id) + " that is no longer awaited");
        return;
    }
    Pending pending = std::move(it->second);
    pending_.erase(it);  // before the handler: it may send new requests
    runHandler(pending, response);
}

void Client::fail(RequestId id, std::string code, std::string message) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending pending = std::move(it->second);
    pending_.erase(it);
    const auto kind = static_cast<RequestKind>(pending.handler.index());
    runHandler(pending, failedResponse(kind, std::move(code), std::move(message)));
}

void Client::dispatch(const AnyMessage& message) {
    std::erase_if(listeners_, [](const Listener& l) { return !l.owner.alive(); });
    // A snapshot: a listener may add or remove listeners while the message is handed out.
    std::vector<ListenerId> ids;
    for (const Listener& l : listeners_)
        if (l.messageIndex == message.index()) ids.push_back(l.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
        if (it == listeners_.end() || !it->owner.alive()) continue;
        auto call = it->call;  // the listener may remove itself
        try {
            call(message);
        } catch (const std::exception& e) {
            log(std::string("message listener failed: ") + e.what());
        } catch (...) {
            log("message listener failed");
        }
    }
}

void Client::expireOverdue() {
    if (pending_.empty()) return;
    const double t = now();
    std::vector<RequestId> overdue;
    for (const auto& [id, p] : pending_)
        if (t >= p.deadline) overdue.push_back(id);
    std::sort(overdue.begin(), overdue.end());  // oldest first
    for (RequestId id : overdue) {
        if (transport_) transport_->abandon(id);
        fail(id, std::string(kErrorTimeout), "no reply within the request time-out");
    }
}

}  // namespace backend
