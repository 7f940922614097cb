#pragma once
// Errors as values: every operation of the service answers a value or an ApiError whose code is
// one of the wire protocol's error codes.

#include <string>
#include <utility>
#include <variant>

namespace server {

struct ApiError {
    std::string code;     // wire error code, e.g. "bad_attribute"
    std::string message;  // short text for the client; details go to the log
};

inline ApiError makeError(std::string code, std::string message) {
    return ApiError{std::move(code), std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(ApiError error) : v_(std::move(error)) {}
    bool ok() const { return v_.index() == 0; }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    const ApiError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, ApiError> v_;
};

struct Unit {};

}  // namespace server
