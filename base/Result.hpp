#pragma once
// Errors as values, for every layer: a call answers its value or why it failed.
//
//   base::Result<Bytes> read = readFile(path, limit);
//   if (!read) log("not read: " + read.error());   // a plain Error reads as its reason
//
// A layer that says more than a reason (the wire's error code, the id of the frame it concerns)
// names its own error type: `base::Result<T, protocol::DecodeError>`. A call without a value
// answers a Status (`base::Result<void>`), which is ok when default-constructed.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace base {

// Why a call failed: what failed and why, in words for the log or the player.
struct Error {
    std::string reason;
    bool operator==(const Error&) const = default;
};

template <class T, class E = Error>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<std::decay_t<T>, std::decay_t<E>>, "a value and an error of the same type");

public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
    Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }

    // The failure; a plain Error is handed out as its reason text.
    const auto& error() const {
        if constexpr (std::is_same_v<E, Error>)
            return std::get<1>(v_).reason;
        else
            return std::get<1>(v_);
    }

private:
    std::variant<T, E> v_;
};

// A result without a value: ok, or the error.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit by design

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    const auto& error() const {
        if constexpr (std::is_same_v<E, Error>)
            return error_.reason;
        else
            return error_;
    }

private:
    E error_{};
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace base
