#pragma once
// A scripted backend for component tests. It records every request in order (kind, event key,
// attributes with their types) and answers only when the test says so: answer, fail or hold
// each request in any order, push challenge messages. Answers reach handlers on the client's
// next deliverPending(), exactly as network replies do.
//
//   auto fake = std::make_shared<backend::FakeTransport>();
//   backend::Client client(fake);
//   ... component sends LogEventRequest("dene") ...
//   fake->answer(fake->lastEvent("dene")->id, backend::LogEventResponse{{}, {backend::Data{{"g", 20444}}}});
//   client.deliverPending();

#include "platform/backend/Transport.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

struct RecordedRequest {
    RequestId id = 0;
    AnyRequest request;
    bool answered = false;  // answered or failed by the test, or abandoned by the client

    RequestKind kind() const { return kindOf(request); }
    template <class R>
    const R* as() const {
        return std::get_if<R>(&request);
    }
    // The custom event's key, or empty for other kinds.
    std::string_view eventKey() const;
    const Attribute* attribute(std::string_view name) const;
};

class FakeTransport : public Transport {
public:
    // Returns the answer for a request, or nullopt to leave it for the test.
    using Responder = std::function<std::optional<AnyResponse>(const AnyRequest&)>;

    void start(std::shared_ptr<Inbox> inbox) override { inbox_ = std::move(inbox); }
    void send(RequestId id, const AnyRequest& request) override;
    void abandon(RequestId id) override;

    const std::vector<RecordedRequest>& requests() const { return requests_; }
    std::vector<const RecordedRequest*> unanswered() const;
    const RecordedRequest* find(RequestId id) const;
    const RecordedRequest* last(RequestKind kind) const;
    const RecordedRequest* lastEvent(std::string_view eventKey) const;
    std::vector<const RecordedRequest*> events(std::string_view eventKey) const;

    // Each throws std::invalid_argument for an unknown or already answered id, or a response of
    // another kind than the request: a mistake in the test, reported where it was made.
    void answer(RequestId id, AnyResponse response);
    void fail(RequestId id, std::string code = "internal", std::string message = {});
    void push(AnyMessage message);

    // Answers matching requests as they are sent (still delivered at the next pump).
    void setResponder(Responder responder) { responder_ = std::move(responder); }
    void clear() { requests_.clear(); }

private:
    RecordedRequest& open(RequestId id);
    std::shared_ptr<Inbox> inbox_;
    std::vector<RecordedRequest> requests_;
    Responder responder_;
};

}  // namespace backend
