#pragma once
// The backend client the game talks to. Requests go out through a Transport; every reply
// handler and message listener runs on the main thread inside deliverPending() (the engine's
// frame step 2), in arrival order, followed by the time-outs that fell due.
//
//   client.send(backend::LogEventRequest("dene").setInt("g", 0),
//               [this](const backend::LogEventResponse& r) {
//                 if (!r.hasErrors) tarih = r.scriptData.getLong("g").value_or(0);
//               }, owner);

#include "platform/backend/Messages.hpp"
#include "platform/backend/Owner.hpp"
#include "platform/backend/Transport.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace backend {

using ListenerId = std::uint64_t;

template <class T, class Variant>
struct VariantIndex;
template <class T, class... Ts>
struct VariantIndex<T, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool matches[] = {std::is_same_v<T, Ts>...};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i)
            if (matches[i]) return i;
        return sizeof...(Ts);
    }();
};

struct ClientSettings {
    double requestTimeoutSeconds = 10.0;
    // Real (unscaled) time in seconds; the engine's real clock once attached. Default: steady clock.
    std::function<double()> realClock;
    // One line per event worth knowing (dropped reply, failing handler). Default: stderr.
    std::function<void(std::string_view)> log;
};

class Client {
public:
    template <class Response>
    using Handler = std::function<void(const Response&)>;

    explicit Client(std::shared_ptr<Transport> transport, ClientSettings settings = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Sends a request; the handler (may be empty) runs once, on a later deliverPending(), with the
    // reply or with the error flag set (time-out, lost connection). Not run if owner is gone.
    template <class Request>
    RequestId send(Request request, Handler<typename Request::Response> handler = {}, Owner owner = {}) {
        constexpr std::size_t index = VariantIndex<Request, AnyRequest>::value;
        static_assert(index < std::variant_size_v<AnyRequest>, "not a backend request");
        return submit(AnyRequest(std::in_place_index<index>, std::move(request)),
                      AnyHandler(std::in_place_index<index>, std::move(handler)), std::move(owner));
    }

    // Pushed messages: every live listener of the message's type runs, in the order added.
    template <class Message>
    ListenerId addListener(std::function<void(const Message&)> listener, Owner owner = {}) {
        constexpr std::size_t index = VariantIndex<Message, AnyMessage>::value;
        static_assert(index < std::variant_size_v<AnyMessage>, "not a pushed message");
        return addListenerAt(
            index, [l = std::move(listener)](const AnyMessage& m) { l(std::get<index>(m)); }, std::move(owner));
    }
    void removeListener(ListenerId id);
    void removeListeners(const void* ownerKey);  // everything a component added
    std::size_t listenerCount() const;

    // Main thread only: runs the handlers and listeners of everything that arrived, then fails
    // the requests whose time-out has passed. Calls from inside a handler are ignored.
    void deliverPending();

    void setRequestTimeout(double seconds) { settings_.requestTimeoutSeconds = seconds; }
    double requestTimeout() const { return settings_.requestTimeoutSeconds; }
    void setRealClock(std::function<double()> clock);
    void setLog(std::function<void(std::string_view)> log);

    std::size_t pendingCount() const { return pending_.size(); }

    // Main thread: blocks until every request in flight has its answer queued (a reply or a
    // failure), or has waited `limitSeconds` of wall time since it was sent. For a game stepped in
    // fixed frames (headless runs): each reply then reaches the same frame however fast the
    // network and the server are, and a request nobody answers costs the wait only once.
    void awaitReplies(double limitSeconds);

private:
    using AnyHandler = Kinds<protocol::RequestBody>::Handlers;
    static_assert(std::variant_size_v<AnyHandler> == std::variant_size_v<AnyRequest>);

    struct Pending {
        AnyHandler handler;
        Owner owner;
        double deadline = 0;
        std::chrono::steady_clock::time_point sentWall;  // for awaitReplies
    };
    struct Listener {
        ListenerId id = 0;
        std::size_t messageIndex = 0;
        std::function<void(const AnyMessage&)> call;
        Owner owner;
    };

    RequestId submit(AnyRequest request, AnyHandler handler, Owner owner);
    ListenerId addListenerAt(std::size_t index, std::function<void(const AnyMessage&)> call, Owner owner);
    void complete(RequestId id, AnyResponse response);
    void fail(RequestId id, std::string code, std::string message);
    void dispatch(const AnyMessage& message);
    void expireOverdue();
    void runHandler(Pending& pending, const AnyResponse& response);
    void log(std::string_view line) const;
    double now() const;

    std::shared_ptr<Transport> transport_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    ClientSettings settings_;
    std::unordered_map<RequestId, Pending> pending_;
    std::vector<Listener> listeners_;
    std::vector<Incoming> arrived_;  // reused between frames
    RequestId nextRequestId_ = 0;
    ListenerId nextListenerId_ = 0;
    bool delivering_ = false;
};

}  // namespace backend
