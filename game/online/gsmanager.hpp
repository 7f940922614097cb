#pragma once
// The backend-client holder: one live instance that survives screen loads and keeps the one
// connection to the game backend. Components send through its static helpers:
//
//   gsmanager::event("chalP").intAttr("p", kaçYaklaşık).send({}, this);
//   gsmanager::leaderboardEntries({"5soru"}, std::nullopt, [this](const auto& r) { ... }, this);
//
// With no live holder or no client, a request is dropped with one log line.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Runtime.hpp"
#include "platform/backend/Client.hpp"

class gsmanager : public engine::Component {
public:
    inline static engine::Ref<gsmanager> instance;  // the single live holder

    std::shared_ptr<backend::Client> client;

    // The reply of a custom event as the game reads it.
    struct Reply {
        bool error{false};
        std::string errorCode;  // the server's code or the client's ("timeout", ...); empty on success
        backend::Data scriptData;
    };

    // A custom event being built: attributes keep the order they are set in.
    class CustomEvent {
    public:
        explicit CustomEvent(std::string key) : request(std::move(key)) {}
        CustomEvent& intAttr(std::string name, std::int32_t value);
        CustomEvent& longAttr(std::string name, std::int64_t value);
        CustomEvent& stringAttr(std::string name, std::string value);
        // Sends the event; the handler (may be empty) runs on the main thread with the reply. With
        // an owner, the handler is dropped unrun once that component is destroyed.
        void send(std::function<void(const Reply&)> reply = {}, const engine::Component* owner = nullptr);

        backend::LogEventRequest request;
    };

    static CustomEvent event(std::string key) { return CustomEvent(std::move(key)); }

    // Leaderboard entries of one player (absent: the signed-in player) on the named boards.
    static void leaderboardEntries(std::vector<std::string> boards, std::optional<std::string> playerId,
                                   std::function<void(const backend::LeaderboardEntriesResponse&)> reply,
                                   const engine::Component* owner = nullptr);

    // A second holder (another screen's copy) destroys its object; the first one stays.
    void awake() override;
    void onDestroy() override;

    // Installs the client and delivers its replies at frame step 2.
    void connect(std::shared_ptr<backend::Client> next);

    // The live instance's client, or null.
    static backend::Client* liveClient();
    // Ties a reply handler to a component: dropped unrun once the component is destroyed.
    static backend::Owner ownerOf(const engine::Component* component);

private:
    engine::PumpToken pump_{0};
};
