#pragma once
// Mapping between the client's typed exchanges and the wire messages of protocol/.

#include "platform/backend/Messages.hpp"
#include "protocol/Messages.hpp"

namespace backend::wire {

protocol::RequestBody toWire(const AnyRequest& request);
protocol::RequestType wireType(RequestKind kind);

// The reply body for a request of the given kind; an ErrorReply or a body of another kind
// becomes a response with the error flag.
AnyResponse fromWire(RequestKind kind, const protocol::ReplyBody& body);
AnyMessage fromWire(const protocol::Push& push);

}  // namespace backend::wire
