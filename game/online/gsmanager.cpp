#include "game/online/gsmanager.hpp"

#include <utility>

#include "engine/Log.hpp"

namespace {

void düşürüldü(const std::string& ne) {
    if (engine::Runtime* rt = engine::Runtime::current()) rt->logWarning("No backend client: " + ne + " not sent");
}

}  // namespace

void gsmanager::awake() {
    if (instance && instance.get() != this) {
        destroy(gameObject().ref());
        return;
    }
    instance = engine::Ref<gsmanager>(this);
    dontDestroyOnLoad(gameObject().ref());
}

void gsmanager::onDestroy() {
    if (pompa_ != 0) runtime().removeMessagePump(pompa_);
    pompa_ = 0;
}

void gsmanager::bağla(std::shared_ptr<backend::Client> yeni) {
    if (pompa_ != 0) runtime().removeMessagePump(pompa_);
    client = std::move(yeni);
    pompa_ = 0;
    if (!client) return;
    std::weak_ptr<backend::Client> zayıf = client;
    pompa_ = runtime().addMessagePump([zayıf] {
        if (auto c = zayıf.lock()) c->deliverPending();
    });
}

backend::Client* gsmanager::istemci() {
    gsmanager* g = instance.get();
    return g ? g->client.get() : nullptr;
}

backend::Owner gsmanager::sahibi(const engine::Component* bileşen) {
    if (bileşen == nullptr) return {};
    const engine::ComponentId id = engine::ComponentId::of(bileşen);
    return backend::Owner(bileşen, [id] { return id.alive(); });
}

gsmanager::Olay& gsmanager::Olay::intAttr(std::string ad, std::int32_t değer) {
    istek.setInt(std::move(ad), değer);
    return *this;
}

gsmanager::Olay& gsmanager::Olay::longAttr(std::string ad, std::int64_t değer) {
    istek.setLong(std::move(ad), değer);
    return *this;
}

gsmanager::Olay& gsmanager::Olay::stringAttr(std::string ad, std::string değer) {
    istek.setString(std::move(ad), std::move(değer));
    return *this;
}

void gsmanager::Olay::gönder(std::function<void(const Yanıt&)> yanıt, const engine::Component* sahip) {
    backend::Client* c = istemci();
    if (!c) {
        düşürüldü("event \"" + istek.eventKey + "\"");
        return;
    }
    backend::Client::Handler<backend::LogEventResponse> işleyici;
    if (yanıt)
        işleyici = [yanıt = std::move(yanıt)](const backend::LogEventResponse& r) {
            yanıt(Yanıt{r.hasErrors, r.scriptData});
        };
    c->send(std::move(istek), std::move(işleyici), sahibi(sahip));
}

void gsmanager::kayıtlar(std::vector<std::string> tablolar, std::optional<std::string> oyuncu,
                         std::function<void(const backend::LeaderboardEntriesResponse&)> yanıt,
                         const engine::Component* sahip) {
    backend::Client* c = istemci();
    if (!c) {
        düşürüldü("leaderboard entries query");
        return;
    }
    backend::LeaderboardEntriesRequest soru;
    soru.shortCodes = std::move(tablolar);
    soru.playerId = std::move(oyuncu);
    c->send(std::move(soru), std::move(yanıt), sahibi(sahip));
}
