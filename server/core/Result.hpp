#pragma once
// Errors as values: every operation of the service answers a value or the wire's error (its
// code and a short text for the client; details go to the log).

#include <string>
#include <utility>

#include "base/Result.hpp"
#include "protocol/Messages.hpp"

namespace server {

using Failure = protocol::ErrorReply;

template <class T>
using Result = base::Result<T, Failure>;
using Status = base::Result<void, Failure>;

inline Failure makeError(protocol::ErrorCode code, std::string message) { return Failure{code, std::move(message)}; }
// What a request still waiting is answered once the server stops.
inline Failure stopping() { return makeError(protocol::ErrorCode::kInternal, "the server is stopping"); }

}  // namespace server
