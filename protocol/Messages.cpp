/*
 * Reads Values by name and expected type, and flattens an Entry into one keyed object. getInt
 * builds on getLong, so a missing or text value is refused there and only the 32-bit range test is
 * added.
 */
#include "protocol/Messages.hpp"

#include <limits>

namespace protocol {

std::optional<std::int32_t> Values::getInt(std::string_view name) const {
    std::optional<std::int64_t> v = getLong(name);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<std::int64_t> Values::getLong(std::string_view name) const {
    auto it = find(name);
    if (it == end()) return std::nullopt;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&it->second)) return *i;
    return std::nullopt;
}

std::optional<std::string> Values::getString(std::string_view name) const {
    auto it = find(name);
    if (it == end()) return std::nullopt;
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return std::nullopt;
}

Values Entry::asObject() const {
    // Starting from the copy lets the fixed fields replace same-named values, since set()
    // overwrites where insert() would keep the old one.
    Values all = values;
    all.set("rank", Value{rank});
    all.set("userId", Value{userId});
    all.set("displayName", Value{displayName});
    return all;
}

}  // namespace protocol
