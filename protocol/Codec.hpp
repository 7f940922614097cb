#pragma once
// The one codec of the wire protocol: JSON text frames <-> the typed messages of Messages.hpp.
// Decoding never throws; anything malformed comes back as a DecodeError naming what is wrong,
// with the error code the peer should answer.

#include "base/Result.hpp"
#include "protocol/Messages.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace protocol {

struct DecodeError {
    std::int64_t id = 0;  // the frame's request id when it could be read, else 0
    ErrorCode code = ErrorCode::kBadRequest;
    std::string message;
    bool operator==(const DecodeError&) const = default;
};

// What a decoder answers: the message, or why it is not one.
template <typename T>
using Result = base::Result<T, DecodeError>;

// ---- Server side ----
Result<Request> decodeRequest(std::string_view frame);
std::string encodeReply(const Reply& reply);
std::string encodeError(std::int64_t id, ErrorCode code, std::string_view message);
std::string encodePush(const Push& push);

// ---- Client side ----
std::string encodeRequest(const Request& request);

// A reply names only its id; the client says which request kind that id was, or nullopt when
// it has no such request outstanding.
using ReplyTypeLookup = std::function<std::optional<RequestType>(std::int64_t id)>;
using ServerFrame = std::variant<Reply, Push>;
Result<ServerFrame> decodeServerFrame(std::string_view frame, const ReplyTypeLookup& typeOfId);

}  // namespace protocol
