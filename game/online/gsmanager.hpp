#pragma once
// The backend-client holder: one live instance that survives screen loads and keeps the one
// connection to the game backend. Components send through its static helpers:
//
//   gsmanager::olay("chalP").intAttr("p", kaçYaklaşık).gönder({}, this);
//   gsmanager::kayıtlar({"5soru"}, std::nullopt, [this](const auto& r) { ... }, this);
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
    struct Yanıt {
        bool hata{false};
        backend::Data scriptData;
    };

    // A custom event being built: attributes keep the order they are set in.
    class Olay {
    public:
        explicit Olay(std::string anahtar) : istek(std::move(anahtar)) {}
        Olay& intAttr(std::string ad, std::int32_t değer);
        Olay& longAttr(std::string ad, std::int64_t değer);
        Olay& stringAttr(std::string ad, std::string değer);
        // Sends the event; the handler (may be empty) runs on the main thread with the reply. With
        // a sahip, the handler is dropped unrun once that component is destroyed.
        void gönder(std::function<void(const Yanıt&)> yanıt = {}, const engine::Component* sahip = nullptr);

        backend::LogEventRequest istek;
    };

    static Olay olay(std::string anahtar) { return Olay(std::move(anahtar)); }

    // Leaderboard entries of one player (absent: the signed-in player) on the named boards.
    static void kayıtlar(std::vector<std::string> tablolar, std::optional<std::string> oyuncu,
                         std::function<void(const backend::LeaderboardEntriesResponse&)> yanıt,
                         const engine::Component* sahip = nullptr);

    // A second holder (another screen's copy) destroys its object; the first one stays.
    void awake() override;
    void onDestroy() override;

    // Installs the client and delivers its replies at frame step 2.
    void bağla(std::shared_ptr<backend::Client> yeni);

    // The live instance's client, or null.
    static backend::Client* istemci();
    // Ties a reply handler to a component: dropped unrun once the component is destroyed.
    static backend::Owner sahibi(const engine::Component* bileşen);

private:
    engine::PumpToken pompa_{0};
};
