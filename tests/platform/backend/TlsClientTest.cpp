// wss:// end to end: the real service terminating TLS with a certificate from an authority the
// test makes, and the client checking that certificate (its authority and the host name).

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/backend/Client.hpp"
#include "platform/backend/WebSocketClient.hpp"
#include "server/Server.hpp"
#include "server/log/Log.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/support/TestCerts.hpp"

namespace backend {
namespace {

class TlsClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(ca.ok()) << "openssl could not make a test authority";
        server::setLogSink([](const std::string&) {});
    }
    void TearDown() override {
        service.reset();
        server::setLogSink({});
    }

    std::uint16_t serve(const support::TestCa::Issued& cert) {
        server::ServerConfig config;
        config.dbPath = dir.file("server.sqlite");
        config.service.passwordCost = server::PasswordCost::minimal();
        config.tlsCert = cert.cert;
        config.tlsKey = cert.key;
        service = std::make_unique<server::Server>(config);
        auto port = service->start("127.0.0.1", 0);
        EXPECT_TRUE(port.ok()) << port.error().message;
        return port.ok() ? port.value() : 0;
    }

    // The "dene" event through a fresh client; its reply, and what the transport logged.
    std::pair<LogEventResponse, std::string> dene(const std::string& url, const std::string& caFile) {
        auto settings = WebSocketSettings::fromUrl(url);
        EXPECT_TRUE(settings.has_value()) << url;
        if (!settings) return {};
        settings->caFile = caFile;
        settings->connectTimeoutSeconds = 3;
        Client client(std::make_shared<WebSocketClient>(*settings));
        std::string logged;
        client.setLog([&](std::string_view line) { logged += std::string(line) + "\n"; });
        std::optional<LogEventResponse> got;
        client.send(LogEventRequest("dene").setInt("g", 0), [&](const LogEventResponse& r) { got = r; });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!got && std::chrono::steady_clock::now() < giveUp) {
            client.deliverPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(got.has_value()) << "no answer at all from " << url;
        return {got.value_or(LogEventResponse{}), logged};
    }

    support::TempDir dir{"tls-client"};
    support::TestCa ca{dir.path(), "tebrun"};
    std::unique_ptr<server::Server> service;
};

TEST_F(TlsClient, TrustsTheServerThroughTheGivenAuthority) {
    const std::uint16_t port = serve(ca.issue("server"));
    ASSERT_NE(port, 0);
    for (const char* host : {"127.0.0.1", "localhost"}) {  // an address and a name, both in the certificate
        SCOPED_TRACE(host);
        auto [reply, log] = dene("wss://" + std::string(host) + ":" + std::to_string(port) + "/ws", ca.cert());
        EXPECT_FALSE(reply.hasErrors) << reply.errorCode << "\n" << log;
        EXPECT_GT(reply.scriptData.getLong("g").value_or(0), 20000);
    }
}

TEST_F(TlsClient, RefusesACertificateItCannotTrust) {
    support::TestCa other(dir.path(), "other");
    ASSERT_TRUE(other.ok());
    struct Case {
        const char* name;
        support::TestCa::Issued cert;
        std::string caFile;
    };
    const Case cases[] = {
        {"not in the system's store", ca.issue("server"), ""},
        {"signed by another authority", ca.issue("server"), other.cert()},
        {"names another host", ca.issue("elsewhere", "DNS:elsewhere.example"), ca.cert()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t port = serve(c.cert);
        ASSERT_NE(port, 0);
        auto [reply, log] = dene("wss://127.0.0.1:" + std::to_string(port) + "/ws", c.caFile);
        EXPECT_TRUE(reply.hasErrors);
        EXPECT_EQ(reply.errorCode, kErrorDisconnected);
        EXPECT_NE(log.find("TLS handshake"), std::string::npos) << log;
        service.reset();
    }
}

TEST_F(TlsClient, AMissingAuthorityFileIsSaidAndNothingIsSent) {
    const std::uint16_t port = serve(ca.issue("server"));
    ASSERT_NE(port, 0);
    auto [reply, log] = dene("wss://127.0.0.1:" + std::to_string(port) + "/ws", dir.file("no-such-ca.pem"));
    EXPECT_TRUE(reply.hasErrors);
    EXPECT_NE(log.find("no-such-ca.pem"), std::string::npos) << log;
}

TEST(WebSocketAddress, SchemesPortsAndPaths) {
    struct Case {
        const char* url;
        bool valid;
        bool tls;
        const char* host;
        std::uint16_t port;
        const char* path;
    };
    const Case cases[] = {
        {"ws://127.0.0.1:7350/ws", true, false, "127.0.0.1", 7350, "/ws"},
        {"ws://example.org", true, false, "example.org", 80, "/ws"},
        {"wss://play.example.org", true, true, "play.example.org", 443, "/ws"},
        {"wss://play.example.org:8443/game/ws", true, true, "play.example.org", 8443, "/game/ws"},
        {"wss://[::1]:9000/ws", true, true, "::1", 9000, "/ws"},
        {"wss://[::1]/ws", true, true, "::1", 443, "/ws"},
        {"http://example.org", false, false, "", 0, ""},
        {"wss://", false, false, "", 0, ""},
        {"wss://host:0", false, false, "", 0, ""},
        {"ws://host:99999", false, false, "", 0, ""},
        {"ws://host:12x", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto s = WebSocketSettings::fromUrl(c.url);
        ASSERT_EQ(s.has_value(), c.valid);
        if (!s) continue;
        EXPECT_EQ(s->tls, c.tls);
        EXPECT_EQ(s->host, c.host);
        EXPECT_EQ(s->port, c.port);
        EXPECT_EQ(s->path, c.path);
    }
}

}  // namespace
}  // namespace backend
