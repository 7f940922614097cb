#include "platform/backend/Messages.hpp"

#include <type_traits>
#include <utility>

namespace backend {

// ---- Own entries ----

const Data* OwnEntries::entry(std::string_view shortCode) const {
    // std::less<> in the map type lets find() take the string_view without building a string.
    auto it = entries.find(shortCode);
    return it == entries.end() ? nullptr : &it->second;
}

OwnEntries GameReply<protocol::LeaderboardEntriesReply>::from(protocol::LeaderboardEntriesReply reply) {
    OwnEntries own;
    for (const auto& [code, e] : reply.entries) own.entries.emplace(code, e.asObject());
    return own;
}

// ---- Custom events ----

namespace {
LogEventRequest& setAttribute(LogEventRequest& r, std::string name, AttributeValue value) {
    // A known name is replaced in place, so setting "g", "h" and then "g" again keeps the order g,
    // h.
    for (Attribute& a : r.attributes) {
        if (a.name == name) {
            a.value = std::move(value);
            return r;
        }
    }
    r.attributes.push_back(Attribute{std::move(name), std::move(value)});
    return r;
}
}  // namespace

LogEventRequest& LogEventRequest::setInt(std::string name, std::int32_t value) {
    // The position given in these setters, 0, 1 or 2, is what Attribute::type() casts to
    // AttributeType, so the variant and the enum must keep the same order.
    return setAttribute(*this, std::move(name), AttributeValue(std::in_place_index<0>, value));
}
LogEventRequest& LogEventRequest::setLong(std::string name, std::int64_t value) {
    return setAttribute(*this, std::move(name), AttributeValue(std::in_place_index<1>, value));
}
LogEventRequest& LogEventRequest::setString(std::string name, std::string value) {
    return setAttribute(*this, std::move(name), AttributeValue(std::in_place_index<2>, std::move(value)));
}

const Attribute* LogEventRequest::attribute(std::string_view name) const {
    for (const Attribute& a : attributes)
        if (a.name == name) return &a;
    return nullptr;
}

protocol::LogEvent LogEventRequest::toWire() const {
    protocol::LogEvent wire{eventKey, {}};
    for (const Attribute& a : attributes) {
        Value v = std::visit(
            [](const auto& x) -> Value {
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
                    return x;
                else
                    return std::int64_t{x};
            },
            a.value);
        wire.attributes.insert_or_assign(a.name, std::move(v));
    }
    return wire;
}

// ---- Kinds ----

protocol::RequestBody toWire(const AnyRequest& request) {
    return std::visit([](const auto& r) -> protocol::RequestBody { return r.toWire(); }, request);
}

namespace {

template <std::size_t I>
AnyResponse failedAt(std::string code, std::string message) {
    AnyResponse r(std::in_place_index<I>);
    Response& envelope = std::get<I>(r);
    envelope.hasErrors = true;
    envelope.errorCode = std::move(code);
    envelope.errorMessage = std::move(message);
    return r;
}

template <std::size_t I>
AnyResponse responseAt(protocol::ReplyBody body) {
    using Wire = std::variant_alternative_t<I, protocol::RequestBody>;
    using Reply = typename Wire::Reply;
    if (auto* e = std::get_if<protocol::ErrorReply>(&body))
        return failedAt<I>(std::string(protocol::toString(e->code)), std::move(e->message));
    auto* reply = std::get_if<Reply>(&body);
    if (!reply) return failedAt<I>(std::string(kErrorBadReply), "reply of the wrong kind");
    AnyResponse r(std::in_place_index<I>);
    // Assigns only the reply's part of the response; the envelope beside it keeps its defaults, so
    // hasErrors stays false.
    static_cast<typename GameReply<Reply>::type&>(std::get<I>(r)) = GameReply<Reply>::from(std::move(*reply));
    return r;
}

template <std::size_t... I>
AnyResponse failedByIndex(std::size_t index, std::string& code, std::string& message, std::index_sequence<I...>) {
    AnyResponse r;
    (void)((index == I ? (r = failedAt<I>(std::move(code), std::move(message)), true) : false) || ...);
    return r;
}

template <std::size_t... I>
AnyResponse responseByIndex(std::size_t index, protocol::ReplyBody& body, std::index_sequence<I...>) {
    AnyResponse r;
    (void)((index == I ? (r = responseAt<I>(std::move(body)), true) : false) || ...);
    return r;
}

constexpr auto kKinds = std::make_index_sequence<std::variant_size_v<AnyResponse>>{};

}  // namespace

AnyResponse failedResponse(RequestKind kind, std::string code, std::string message) {
    return failedByIndex(static_cast<std::size_t>(kind), code, message, kKinds);
}

AnyResponse responseFrom(RequestKind kind, protocol::ReplyBody body) {
    return responseByIndex(static_cast<std::size_t>(kind), body, kKinds);
}

}  // namespace backend
