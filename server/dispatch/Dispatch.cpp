#include "server/dispatch/Dispatch.hpp"

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "server/log/Log.hpp"

namespace server {

namespace {

// What may be asked before a session is open: the greeting, the three ways to open one, and the
// two events that tell nothing about a player (the server day and the newest version).
bool needsSignIn(const protocol::RequestBody& body) {
    // A log event is judged by its key, and serve() for LogEvent relies on this: with no user it
    // goes straight to eventBeforeSignIn.
    if (const auto* event = std::get_if<protocol::LogEvent>(&body))
        return !GameService::answeredBeforeSignIn(event->eventKey);
    // Sign-in is the default: a request kind added to the protocol needs a session unless it is
    // listed here.
    return !std::holds_alternative<protocol::Hello>(body) && !std::holds_alternative<protocol::Register>(body) &&
           !std::holds_alternative<protocol::Authenticate>(body) && !std::holds_alternative<protocol::Resume>(body);
}

// The frame with every lone UTF-16 surrogate escape ("\ud800" without its pair) replaced by
// U+FFFD, or nullopt when it has none. JSON refuses such a frame whole, which would hide its id.
std::optional<std::string> withoutLoneSurrogates(std::string_view frame) {
    // Reads four hex digits at `at`, most significant first, so "d83d" gives 0xD83D. Nullopt when
    // the text ends too early or a character is no hex digit.
    auto hexAt = [&](std::size_t at) -> std::optional<unsigned> {
        if (at + 4 > frame.size()) return std::nullopt;
        unsigned v = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            const char c = frame[i];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    };
    std::string out(frame);
    bool changed = false;
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        if (frame[i] != '\\') continue;
        if (frame[i + 1] != 'u') {
            ++i;  // an escaped character, perhaps a backslash
            continue;
        }
        auto unit = hexAt(i + 2);
        if (!unit) continue;
        const bool high = *unit >= 0xD800 && *unit <= 0xDBFF, low = *unit >= 0xDC00 && *unit <= 0xDFFF;
        if (high && i + 7 < frame.size() && frame[i + 6] == '\\' && frame[i + 7] == 'u') {
            auto next = hexAt(i + 8);
            if (next && *next >= 0xDC00 && *next <= 0xDFFF) {
                i += 11;  // a proper pair
                continue;
            }
        }
        if (high || low) {
            // Both escapes are six characters long, so positions found in `frame` stay valid in
            // `out`. Only the lone unit is replaced; an escape behind it is examined on its own,
            // so a pair following a lone high unit survives.
            out.replace(i, 6, "\\ufffd");
            changed = true;
        }
        i += 5;
    }
    if (!changed) return std::nullopt;
    return out;
}

// What the log keeps of a text a peer chose: a bounded prefix.
std::string logged(std::string_view text) {
    // The limit counts bytes, not characters. When a three-byte character fills bytes 199 to 201,
    // byte 200 is a continuation byte, so the cut moves back to 199 and the character is left out
    // whole.
    constexpr std::size_t kKept = 200;
    if (text.size() <= kKept) return std::string(text);
    std::size_t end = kKept;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole characters only
    return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The steady clock does not follow changes of the system time, so differences are true durations;
// its values cannot be compared with systemClockUs().
std::int64_t steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// When the request this thread answers arrived (steady µs), 0 when none or already timed.
// A request answered later carries its own into the task that answers it.
thread_local std::int64_t tAskedUs = 0;

// Runs `answer` as the answer of the request that arrived at `asked`.
template <class F>
void answeringFor(std::int64_t asked, F&& answer) {
    // Cleared again afterwards, so that a later answer on this thread that belongs to no timed
    // request is not measured from this arrival.
    tAskedUs = asked;
    answer();
    tAskedUs = 0;
}

}  // namespace

// [SECTION] Metrics

void Dispatcher::timeAnswer() {
    if (tAskedUs == 0) return;
    // The histogram takes seconds: 2500 µs is observed as 0.0025. Clearing the time below makes a
    // second call for the same request do nothing.
    metrics_.latency.observe(static_cast<double>(steadyMicros() - tAskedUs) / 1e6);
    tAskedUs = 0;
}

// Appends the metrics in the Prometheus text format. Counters are read one after another while
// requests go on, so the figures are not a snapshot of one moment.
void DispatchMetrics::write(std::string& out) const {
    out.append("# HELP tebrun_requests_total Requests read, by type.\n# TYPE tebrun_requests_total counter\n");
    // The index doubles as the enum value, so the request types must run from 0 without gaps and
    // kSignOut must stay the highest, since the array is sized by it. The error codes below depend
    // on kInternal in the same way.
    for (std::size_t i = 0; i < kTypes; ++i)
        out.append("tebrun_requests_total{type=\"")
            .append(protocol::toString(static_cast<protocol::RequestType>(i)))
            .append("\"} ")
            .append(std::to_string(requests[i].load(std::memory_order_relaxed)))
            .append("\n");
    out.append("# HELP tebrun_errors_total Error replies, by code.\n# TYPE tebrun_errors_total counter\n");
    for (std::size_t i = 0; i < kCodes; ++i)
        out.append("tebrun_errors_total{code=\"")
            .append(protocol::toString(static_cast<protocol::ErrorCode>(i)))
            .append("\"} ")
            .append(std::to_string(errors[i].load(std::memory_order_relaxed)))
            .append("\n");
    latency.write(out, "tebrun_request_duration_seconds", "Time from a request's arrival to its answer.");
    pushLag.write(out, "tebrun_push_delivery_lag_seconds",
                  "Time from a push being made to its frame being queued on the player's connection.");
    writeSample(out, "tebrun_pushes_undelivered_total", "counter",
                "Pushes for a player with no connection on this node.",
                static_cast<double>(pushesUndelivered.load(std::memory_order_relaxed)));
}

// [SECTION] Decode, admit, authorise

void Dispatcher::handle(const std::shared_ptr<Peer>& peer, const std::string& frame) {
    ++peer->requests;
    // The clock is read before decoding, so the measured time includes it.
    answeringFor(steadyMicros(), [&] { handleFrame(peer, frame); });
}

void Dispatcher::handleFrame(const std::shared_ptr<Peer>& peer, const std::string& frame) {
    auto decoded = protocol::decodeRequest(frame);
    if (decoded.ok())
        metrics_.requests[static_cast<std::size_t>(protocol::typeOf(decoded.value().body))].fetch_add(
            1, std::memory_order_relaxed);
    if (!peer->budget.take(rateNow()))
        return refuseOverBudget(*peer, decoded.ok() ? decoded.value().id : decoded.error().id);
    if (peer->limited > 0) {
        logLine("info", {{"what", "rate limit lifted"}, {"conn", peer->id}, {"refused", peer->limited}});
        peer->limited = 0;
    }
    if (!decoded.ok() && decoded.error().id == 0) {
        // A lone surrogate makes the whole frame unreadable; read it without to answer its id.
        if (auto repaired = withoutLoneSurrogates(frame)) {
            auto again = protocol::decodeRequest(*repaired);
            const std::int64_t id = again.ok() ? again.value().id : again.error().id;
            if (id != 0)
                return refuse(*peer, id, protocol::ErrorCode::kBadRequest,
                              "a text holds a lone UTF-16 surrogate (\\ud800-\\udfff without its pair)");
        }
    }
    if (!decoded.ok()) return refuse(*peer, decoded.error().id, decoded.error().code, decoded.error().message);
    protocol::Request& request = decoded.value();
    if (needsSignIn(request.body) && peer->userId.empty())
        return refuse(*peer, request.id, protocol::ErrorCode::kUnauthenticated,
                      "sign in first (register, authenticate or resume)");
    std::visit([&](auto& body) { serve(peer, request.id, body); }, request.body);
}

std::int64_t steadyClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// New budgets and the check in handleFrame both take their time from here, as a bucket only works
// with readings of one clock.
std::int64_t Dispatcher::rateNow() const { return limits_.rateClock ? limits_.rateClock() : steadyClockMs(); }

// Over its budget the connection stays open and every request is answered; the log gets one
// line when refusing starts and one when it ends, not one per request.
void Dispatcher::refuseOverBudget(Peer& peer, std::int64_t id) {
    if (peer.limited++ == 0) logLine("info", {{"what", "rate limited"}, {"conn", peer.id}, {"userId", peer.userId}});
    metrics_.errors[static_cast<std::size_t>(protocol::ErrorCode::kRateLimited)].fetch_add(1,
                                                                                           std::memory_order_relaxed);
    timeAnswer();
    peer.reply(protocol::encodeError(id, protocol::ErrorCode::kRateLimited, "too many requests; slow down"));
}

void Dispatcher::refuse(Peer& peer, std::int64_t id, protocol::ErrorCode code, const std::string& message) {
    logLine("error", {{"what", "request refused"},
                      {"conn", peer.id},
                      {"id", id},
                      {"code", std::string(protocol::toString(code))},
                      {"message", logged(message)}});
    metrics_.errors[static_cast<std::size_t>(code)].fetch_add(1, std::memory_order_relaxed);
    timeAnswer();
    peer.reply(protocol::encodeError(id, code, message));
}

// [SECTION] Answers

template <class Body>
void Dispatcher::answer(Peer& peer, std::int64_t id, Result<Body> result) {
    // Counts errors returned by the core as well, but not requests refused before they reach
    // answer().
    answered_.fetch_add(1, std::memory_order_relaxed);
    if (!result.ok()) return refuse(peer, id, result.error().code, result.error().message);
    Body body = std::move(result).value();
    std::string frame = protocol::encodeReply(protocol::Reply{id, body});
    // No reply may exceed what a peer accepts. Texts are capped so that a full board fits; a
    // board holding longer texts stored before the caps loses its last entries instead.
    if constexpr (std::is_same_v<Body, protocol::LeaderboardDataReply>) {
        while (frame.size() > protocol::kMaxFrameBytes && !body.data.empty()) {
            // Keeps entries in proportion to the excess: 100 entries in a frame 1.25 times the
            // limit become 80. As the frame is over the limit, the rounded-down result is below
            // the current count, so each pass drops at least one entry and the loop ends.
            const std::size_t keep = body.data.size() * protocol::kMaxFrameBytes / frame.size();
            body.data.resize(std::min(keep, body.data.size() - 1));
            frame = protocol::encodeReply(protocol::Reply{id, body});
        }
    }
    // Covers the other reply kinds, and a leaderboard still too large with no entries left: the
    // peer gets an error under the same id.
    if (frame.size() > protocol::kMaxFrameBytes)
        return refuse(peer, id, protocol::ErrorCode::kInternal, "the reply would exceed the frame limit");
    timeAnswer();
    peer.reply(std::move(frame));
}

// The core may answer from the storage thread: the result is only handed over there, the
// reply is built on the connection's own loop.
template <class Body>
std::function<void(Result<Body>)> Dispatcher::answerLater(const std::shared_ptr<Peer>& peer, std::int64_t id) {
    // Counted before the core receives the callback, so the count is already up however soon the
    // core answers. The callback must run exactly once, or the counts no longer balance.
    beginWaiting(*peer);
    // The arrival time is copied because the callback may run on another thread, where tAskedUs is
    // a different variable. The shared pointer keeps the peer alive until the answer is done.
    return [this, peer, id, asked = tAskedUs](Result<Body> result) {
        peer->post([this, peer, id, asked, result = std::move(result)]() mutable {
            answeringFor(asked, [&] { answer(*peer, id, std::move(result)); });
            // After the answer, so that whoever waits for idle is not released before the reply
            // has been handed to the peer.
            endWaiting(*peer);
        });
    };
}

void Dispatcher::beginWaiting(Peer& peer) {
    inFlight_.begin();
    ++peer.waiting;
}

void Dispatcher::endWaiting(Peer& peer) {
    inFlight_.end();
    // Lowered before the hook runs, so answeredLater() sees the count without this request.
    --peer.waiting;
    peer.answeredLater();
}

void Dispatcher::signIn(const std::shared_ptr<Peer>& peer, std::int64_t id, Result<protocol::SessionReply> result) {
    if (!result.ok()) return answer(*peer, id, std::move(result));
    if (peer->closed()) return;
    const protocol::SessionReply& s = result.value();
    if (!peer->userId.empty() && peer->userId != s.userId && unbind(peer->userId, peer.get()))
        service_.userLeft(peer->userId);
    peer->userId = s.userId;
    peer->session = tokenHash(s.session);
    peer->signedInUs = systemClockUs();
    bind(s.userId, peer);
    service_.userBack(s.userId);
    logLine("info", {{"what", "signed in"}, {"conn", peer->id}, {"userId", s.userId}});
    answer(*peer, id, std::move(result));
}

// [SECTION] Handlers, one per request kind

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::Hello& request) {
    // A greeting leaves no mark on the peer, so other requests do not depend on one having been
    // sent.
    if (request.version != protocol::kVersion)
        return refuse(*peer, id, protocol::ErrorCode::kBadRequest, "unsupported protocol version");
    answer(*peer, id, Result<protocol::HelloReply>(protocol::HelloReply{protocol::kVersion, service_.now()}));
}

// Opening a session answers like any reply, and binds the connection to the player first.
std::function<void(Result<protocol::SessionReply>)> Dispatcher::signInLater(const std::shared_ptr<Peer>& peer,
                                                                            std::int64_t id) {
    beginWaiting(*peer);
    return [this, peer, id, asked = tAskedUs](Result<protocol::SessionReply> result) {
        peer->post([this, peer, id, asked, result = std::move(result)]() mutable {
            // Differs from answerLater only here: signIn updates the peer and the user map on the
            // loop before it answers.
            answeringFor(asked, [&] { signIn(peer, id, std::move(result)); });
            endWaiting(*peer);
        });
    };
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::Register& request) {
    service_.registerAccount(std::move(request), Caller{peer->id, peer->addressKey}, signInLater(peer, id));
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::Authenticate& request) {
    service_.authenticate(std::move(request), Caller{peer->id, peer->addressKey}, signInLater(peer, id));
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::Resume& request) {
    service_.resume(std::move(request), signInLater(peer, id));
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::AccountDetails&) {
    // The user id comes from the connection, not the request, and is not empty here because
    // handleFrame has checked it.
    answer(*peer, id, service_.accountDetails(peer->userId));
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::LogEvent& request) {
    if (peer->userId.empty()) return answer(*peer, id, service_.eventBeforeSignIn(request));
    service_.logEvent(peer->userId, request, answerLater<protocol::LogEventReply>(peer, id));
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::LeaderboardData& request) {
    answer(*peer, id, service_.leaderboardData(request));
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::LeaderboardEntries& request) {
    service_.leaderboardEntries(peer->userId, request, answerLater<protocol::LeaderboardEntriesReply>(peer, id));
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::CreateChallenge& request) {
    service_.createChallenge(peer->userId, request, answerLater<protocol::CreateChallengeReply>(peer, id));
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::AcceptChallenge& request) {
    service_.acceptChallenge(peer->userId, request, answerLater<protocol::AcceptChallengeReply>(peer, id));
}

void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::DeclineChallenge& request) {
    service_.declineChallenge(peer->userId, request, answerLater<protocol::DeclineChallengeReply>(peer, id));
}

// Answered once the session is stored as ended; the connection then is no longer signed in.
void Dispatcher::serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::SignOut&) {
    beginWaiting(*peer);
    service_.signOut(peer->userId, peer->session,
                     [this, peer, id, session = peer->session, asked = tAskedUs](auto result) {
                         peer->post([this, peer, id, session, asked, result = std::move(result)]() mutable {
                             tAskedUs = asked;
                             // Unless the connection signed in anew meanwhile.
                             if (result.ok() && !peer->userId.empty() && peer->session == session) {
                                 const std::string userId = std::exchange(peer->userId, {});
                                 peer->session.clear();
                                 if (unbind(userId, peer.get())) service_.userLeft(userId);
                                 peer->signedOut();
                                 logLine("info", {{"what", "signed out"}, {"conn", peer->id}, {"userId", userId}});
                             }
                             answer(*peer, id, std::move(result));
                             tAskedUs = 0;
                             endWaiting(*peer);
                         });
                     });
}

// [SECTION] Signed-in users and pushes

void Dispatcher::bind(const std::string& userId, const std::shared_ptr<Peer>& peer) {
    std::lock_guard lock(usersMutex_);
    // Replaces an earlier connection of the user, which keeps its own session and can still make
    // requests but gets no more pushes.
    byUser_[userId] = peer;
}

bool Dispatcher::unbind(const std::string& userId, const Peer* peer) {
    std::lock_guard lock(usersMutex_);
    auto it = byUser_.find(userId);
    if (it == byUser_.end()) return false;
    // An entry whose connection no longer exists may be removed by anyone. If a player signed in
    // on A and then on B, the closing of A finds B here and returns false, so the player does not
    // count as gone.
    auto current = it->second.lock();
    if (current && current.get() != peer) return false;  // the user is connected elsewhere
    byUser_.erase(it);
    return true;
}

void Dispatcher::left(Peer& peer) {
    if (!peer.userId.empty() && unbind(peer.userId, &peer)) service_.userLeft(peer.userId);
}

bool Dispatcher::connected(const std::string& userId) const {
    std::lock_guard lock(usersMutex_);
    auto it = byUser_.find(userId);
    // An entry can outlive its connection, so finding one is not enough.
    return it != byUser_.end() && !it->second.expired();
}

bool Dispatcher::push(const Delivery& delivery) {
    std::shared_ptr<Peer> peer;
    {
        // Held only for the lookup; the peer's post() runs without the mutex, and the shared
        // pointer keeps the peer alive meanwhile.
        std::lock_guard lock(usersMutex_);
        auto it = byUser_.find(delivery.toUserId);
        if (it != byUser_.end()) peer = it->second.lock();
    }
    if (!peer) {
        metrics_.pushesUndelivered.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    // True means handed to the connection's loop, not delivered: the task can still drop the
    // message.
    peer->post([this, peer, frame = protocol::encodePush(delivery.message), madeAt = delivery.madeAtUs,
                elsewhere = delivery.madeElsewhere]() mutable {
        // Made on another node before this connection signed in: for an earlier connection.
        if (elsewhere && madeAt < peer->signedInUs) return;
        // A time of 0 means none is known, so no lag is recorded. Clocks of two nodes can differ:
        // a push stamped 1000 µs ahead of this clock would give -1000 and is recorded as 0.
        if (madeAt != 0)
            metrics_.pushLag.observe(static_cast<double>(std::max<std::int64_t>(0, systemClockUs() - madeAt)) / 1e6);
        peer->reply(std::move(frame));
    });
    return true;
}

}  // namespace server
