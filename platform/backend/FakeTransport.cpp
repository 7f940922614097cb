/*
 * Keeps each request sent through it in a list and turns the test's instructions into inbox posts.
 * send() appends a record and may answer it at once through the responder; otherwise the test
 * finds the record with the query methods and passes its id to answer() or fail(). Both go through
 * open(), which rejects ids that are unknown or already closed. The pointers the queries return
 * point into the list, so a later send() or clear() can invalidate them.
 */
#include "platform/backend/FakeTransport.hpp"

#include <stdexcept>

namespace backend {

std::string_view RecordedRequest::eventKey() const {
    const LogEventRequest* e = as<LogEventRequest>();
    return e ? std::string_view(e->eventKey) : std::string_view();
}

const Attribute* RecordedRequest::attribute(std::string_view name) const {
    const LogEventRequest* e = as<LogEventRequest>();
    return e ? e->attribute(name) : nullptr;
}

void FakeTransport::send(RequestId id, const AnyRequest& request) {
    // Recorded before the responder runs, because answer() looks the id up in requests_ and would
    // throw for an unrecorded one.
    requests_.push_back(RecordedRequest{id, request, false});
    if (!responder_) return;
    if (std::optional<AnyResponse> response = responder_(request)) answer(id, std::move(*response));
}

void FakeTransport::abandon(RequestId id) {
    // Closes the record, so a test that answers after the client gave up gets the exception from
    // open().
    for (RecordedRequest& r : requests_)
        if (r.id == id) r.answered = true;
}

std::vector<const RecordedRequest*> FakeTransport::unanswered() const {
    std::vector<const RecordedRequest*> out;
    for (const RecordedRequest& r : requests_)
        if (!r.answered) out.push_back(&r);
    return out;
}

const RecordedRequest* FakeTransport::find(RequestId id) const {
    for (const RecordedRequest& r : requests_)
        if (r.id == id) return &r;
    return nullptr;
}

const RecordedRequest* FakeTransport::last(RequestKind kind) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->kind() == kind) return &*it;
    return nullptr;
}

const RecordedRequest* FakeTransport::lastEvent(std::string_view eventKey) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->kind() == RequestKind::kLogEvent && it->eventKey() == eventKey) return &*it;
    return nullptr;
}

std::vector<const RecordedRequest*> FakeTransport::events(std::string_view eventKey) const {
    std::vector<const RecordedRequest*> out;
    for (const RecordedRequest& r : requests_)
        if (r.kind() == RequestKind::kLogEvent && r.eventKey() == eventKey) out.push_back(&r);
    return out;
}

RecordedRequest& FakeTransport::open(RequestId id) {
    for (RecordedRequest& r : requests_) {
        if (r.id != id) continue;
        if (r.answered) throw std::invalid_argument("request " + std::to_string(id) + " was already answered");
        return r;
    }
    throw std::invalid_argument("no request " + std::to_string(id) + " was sent");
}

void FakeTransport::answer(RequestId id, AnyResponse response) {
    RecordedRequest& r = open(id);
    // Checked before the record is marked, so a response of the wrong kind leaves the request open
    // for another answer.
    if (kindOf(response) != r.kind())
        throw std::invalid_argument("request " + std::to_string(id) + " is " + std::string(toString(r.kind())) +
                                    ", not " + std::string(toString(kindOf(response))));
    r.answered = true;
    if (inbox_) inbox_->post(ReplyArrived{id, std::move(response)});
}

void FakeTransport::fail(RequestId id, std::string code, std::string message) {
    // No kind check is needed: a failure carries a code and a message, not a typed response.
    open(id).answered = true;
    if (inbox_) inbox_->post(RequestFailed{id, std::move(code), std::move(message)});
}

void FakeTransport::push(AnyMessage message) {
    if (inbox_) inbox_->post(std::move(message));
}

}  // namespace backend
