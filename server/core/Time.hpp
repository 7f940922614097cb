#pragma once
// The service's clocks and the times it reads.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace server {

using Clock = std::function<std::int64_t()>;  // ms since epoch, UTC
std::int64_t systemClockMs();
std::int64_t systemClockUs();  // µs since epoch, for lags measured across processes

// Milliseconds since epoch of an ISO-8601 UTC time ("2030-01-31T12:00:00Z", fraction allowed).
std::optional<std::int64_t> parseIsoTime(std::string_view text);

}  // namespace server
