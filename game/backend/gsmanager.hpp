#pragma once
// The backend-client holder: one live instance that survives screen loads and keeps the one
// connection to the game backend, and with it the account that connection is signed in to.
// Components send through its static helpers:
//
//   gsmanager::event("chalP").intAttr("p", kaçYaklaşık).send({}, this);
//   gsmanager::leaderboardEntries({"5soru"}, std::nullopt, [this](const auto& r) { ... }, this);
//   gsmanager::request(backend::AccountDetailsRequest{}, [this](const auto& r) { ... }, this);
//
// With no live holder or no client, a request is not sent: it is logged, and its handler runs at
// once with the error flag set ("disconnected"), as for a server that cannot be reached.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Runtime.hpp"
#include "platform/backend/Client.hpp"

class gsmanager : public engine::Component {
public:
    inline static engine::Ref<gsmanager> instance;  // the single live holder

    std::shared_ptr<backend::Client> client;
    // The user name the connection is signed in to; empty until a sign-up or sign-in succeeds.
    // Kept here because the connection outlives the screens: a screen loaded later (another
    // language) goes on with the session instead of signing in again.
    std::string signedInUser;
    std::string signedInId;  // that account's user id, as the sign-in's reply gave it

    // The reply of a custom event as the game reads it.
    struct Reply {
        bool error{false};
        std::string errorCode;     // the server's code or the client's ("timeout", ...); empty on success
        std::string errorMessage;  // what the server said about it (empty: nothing)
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

    // Any other request (registration, authentication, account details, ...).
    template <class Request>
    static void request(Request r, std::function<void(const typename Request::Response&)> reply,
                        const engine::Component* owner = nullptr) {
        backend::Client* c = liveClient();
        if (!c) {
            notSent(std::string(backend::toString(backend::kindOf(backend::AnyRequest(r)))), reply);
            return;
        }
        c->send(std::move(r), std::move(reply), ownerOf(owner));
    }

    // A second holder (another screen's copy) destroys its object; the first one stays.
    void awake() override;
    void onDestroy() override;

    // Installs the client and delivers its replies at frame step 2.
    void connect(std::shared_ptr<backend::Client> next);

    // The live instance's client, or null.
    static backend::Client* liveClient();
    // The account the live connection is signed in to (empty: none).
    static std::string signedIn();
    static void setSignedIn(std::string userName);  // an empty name forgets the user id too
    static std::string signedInUserId();
    static void setSignedInUserId(std::string userId);
    // Ties a reply handler to a component: dropped unrun once the component is destroyed.
    static backend::Owner ownerOf(const engine::Component* component);

private:
    // Logs the request that could not be sent and answers it as failed.
    template <class Response>
    static void notSent(const std::string& what, const std::function<void(const Response&)>& reply) {
        logNotSent(what);
        if (!reply) return;
        Response failed;
        failed.hasErrors = true;
        failed.errorCode = std::string(backend::kErrorDisconnected);
        failed.errorMessage = "no backend client";
        reply(failed);
    }
    static void logNotSent(const std::string& what);

    engine::PumpToken pump_{0};
};
