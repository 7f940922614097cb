#include "platform/backend/Messages.hpp"

#include <array>
#include <limits>

namespace backend {

// ---- Data ----

std::optional<std::int32_t> Data::getInt(std::string_view name) const {
    std::optional<std::int64_t> v = getLong(name);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<std::int64_t> Data::getLong(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&it->second)) return *i;
    return std::nullopt;
}

std::optional<std::string> Data::getString(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return std::nullopt;
}

// ---- Custom events ----

namespace {
LogEventRequest& setAttribute(LogEventRequest& r, std::string name, AttributeValue value) {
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

// ---- Leaderboards ----

Data LeaderboardEntry::asObject() const {
    Data all = values;
    all.set("rank", Value{rank});
    all.set("userId", Value{userId});
    all.set("displayName", Value{displayName});
    return all;
}

const Data* LeaderboardEntriesResponse::entry(std::string_view shortCode) const {
    auto it = entries.find(shortCode);
    return it == entries.end() ? nullptr : &it->second;
}

// ---- Kinds ----

std::string_view toString(RequestKind kind) {
    static constexpr std::array<std::string_view, 9> kNames = {
        "registration",       "authentication",  "accountDetails",  "logEvent",        "leaderboardData",
        "leaderboardEntries", "createChallenge", "acceptChallenge", "declineChallenge"};
    static_assert(kNames.size() == std::variant_size_v<AnyRequest>);
    return kNames.at(static_cast<std::size_t>(kind));
}

namespace {
template <std::size_t... I>
AnyResponse defaultResponse(std::size_t index, std::index_sequence<I...>) {
    AnyResponse out;
    ((index == I ? (out.emplace<I>(), true) : false) || ...);
    return out;
}
}  // namespace

AnyResponse failedResponse(RequestKind kind, std::string code, std::string message) {
    AnyResponse r =
        defaultResponse(static_cast<std::size_t>(kind), std::make_index_sequence<std::variant_size_v<AnyResponse>>{});
    std::visit(
        [&](Response& base) {
            base.hasErrors = true;
            base.errorCode = std::move(code);
            base.errorMessage = std::move(message);
        },
        r);
    return r;
}

}  // namespace backend
