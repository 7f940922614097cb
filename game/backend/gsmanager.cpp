#include "game/backend/gsmanager.hpp"

#include <utility>

#include "engine/Log.hpp"

void gsmanager::logNotSent(const std::string& what) {
    if (engine::Runtime* rt = engine::Runtime::current()) rt->logWarning("No backend client: " + what + " not sent");
}

void gsmanager::awake() {
    if (instance && instance.get() != this) {
        destroy(gameObject().ref());
        return;
    }
    instance = engine::Ref<gsmanager>(this);
    dontDestroyOnLoad(gameObject().ref());
}

void gsmanager::onDestroy() {
    if (pump_ != 0) runtime().removeMessagePump(pump_);
    pump_ = 0;
}

void gsmanager::connect(std::shared_ptr<backend::Client> next) {
    if (pump_ != 0) runtime().removeMessagePump(pump_);
    client = std::move(next);
    pump_ = 0;
    if (!client) return;
    std::weak_ptr<backend::Client> weak = client;
    pump_ = runtime().addMessagePump([weak] {
        if (auto c = weak.lock()) c->deliverPending();
    });
}

backend::Client* gsmanager::liveClient() {
    gsmanager* g = instance.get();
    return g ? g->client.get() : nullptr;
}

std::string gsmanager::signedIn() {
    gsmanager* g = instance.get();
    return g ? g->signedInUser : std::string();
}

void gsmanager::setSignedIn(std::string userName) {
    gsmanager* g = instance.get();
    if (!g) return;
    if (userName.empty()) g->signedInId.clear();
    g->signedInUser = std::move(userName);
}

std::string gsmanager::signedInUserId() {
    gsmanager* g = instance.get();
    return g ? g->signedInId : std::string();
}

void gsmanager::setSignedInUserId(std::string userId) {
    if (gsmanager* g = instance.get()) g->signedInId = std::move(userId);
}

backend::Owner gsmanager::ownerOf(const engine::Component* component) {
    if (component == nullptr) return {};
    const engine::ComponentId id = engine::ComponentId::of(component);
    return backend::Owner(component, [id] { return id.alive(); });
}

gsmanager::CustomEvent& gsmanager::CustomEvent::intAttr(std::string name, std::int32_t value) {
    request.setInt(std::move(name), value);
    return *this;
}

gsmanager::CustomEvent& gsmanager::CustomEvent::longAttr(std::string name, std::int64_t value) {
    request.setLong(std::move(name), value);
    return *this;
}

gsmanager::CustomEvent& gsmanager::CustomEvent::stringAttr(std::string name, std::string value) {
    request.setString(std::move(name), std::move(value));
    return *this;
}

void gsmanager::CustomEvent::send(std::function<void(const Reply&)> reply, const engine::Component* owner) {
    backend::Client::Handler<backend::LogEventResponse> handler;
    if (reply)
        handler = [reply = std::move(reply)](const backend::LogEventResponse& r) {
            reply(Reply{r.hasErrors, r.errorCode, r.errorMessage, r.scriptData});
        };
    backend::Client* c = liveClient();
    if (!c) {
        notSent("event \"" + request.eventKey + "\"", handler);
        return;
    }
    c->send(std::move(request), std::move(handler), ownerOf(owner));
}

void gsmanager::leaderboardEntries(std::vector<std::string> boards, std::optional<std::string> playerId,
                                   std::function<void(const backend::LeaderboardEntriesResponse&)> reply,
                                   const engine::Component* owner) {
    backend::LeaderboardEntriesRequest query;
    query.shortCodes = std::move(boards);
    query.playerId = std::move(playerId);
    backend::Client* c = liveClient();
    if (!c) {
        notSent("leaderboard entries query", reply);
        return;
    }
    c->send(std::move(query), std::move(reply), ownerOf(owner));
}
