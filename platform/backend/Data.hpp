#pragma once
// Named values as the backend returns them: script data of a custom event, the keyed object of
// a leaderboard entry. A value is a 64-bit integer or a text; readers ask for the type they
// expect and get nothing when the name is absent or holds something else.

#include "protocol/Messages.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace backend {

using Value = protocol::Value;

class Data {
public:
    Data() = default;
    Data(std::initializer_list<std::pair<const std::string, Value>> values) : values_(values) {}
    explicit Data(protocol::Values values) : values_(std::move(values)) {}

    bool has(std::string_view name) const { return values_.find(name) != values_.end(); }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }

    // An integer that fits 32 bits; nullopt when absent, a text, or out of the int range.
    std::optional<std::int32_t> getInt(std::string_view name) const;
    std::optional<std::int64_t> getLong(std::string_view name) const;
    std::optional<std::string> getString(std::string_view name) const;

    void set(std::string name, Value value) { values_.insert_or_assign(std::move(name), std::move(value)); }
    const protocol::Values& values() const { return values_; }

    bool operator==(const Data&) const = default;

private:
    protocol::Values values_;
};

}  // namespace backend
