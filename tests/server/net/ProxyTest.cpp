// The client's address behind a proxy: X-Forwarded-For and the PROXY protocol believed from the
// trusted proxy (127.0.0.2 here) only, and every per-address limit counting that address.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/net/ClientAddress.hpp"
#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

namespace ip = boost::asio::ip;

constexpr const char* kProxy = "127.0.0.2";

std::string addressField(const std::string& address) { return "\"address\":\"" + address + "\""; }

class BehindProxy : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override {
        c.trustedProxies = {"127.0.0.2/32", "10.0.0.0/8"};
        c.maxConnectionsPerAddress = 2;
        c.service.loginLimits.signupsPerAddress = 1;
    }
    std::unique_ptr<TestClient> via(const std::string& from, Preamble preamble) {
        return std::make_unique<TestClient>(port_, std::chrono::seconds(5), from, std::move(preamble));
    }
    static Preamble forwardedFor(const std::string& value) { return Preamble{"", {{"X-Forwarded-For", value}}}; }

    bool signsUp(TestClient& c, const std::string& name) {
        auto r = c.call(protocol::Register{name, "D " + name, "pw-12345"});
        return r && std::holds_alternative<protocol::SessionReply>(r->body);
    }
};

TEST_F(BehindProxy, TheForwardedClientIsBelievedFromTheTrustedProxyOnly) {
    struct Case {
        const char* name;
        const char* from;
        const char* forwarded;  // nullptr: no header
        const char* counted;    // the address the connection is logged and counted under
    };
    const Case cases[] = {
        {"a trusted proxy's client", kProxy, "198.51.100.1", "198.51.100.1"},
        {"the last one before our proxies", kProxy, "192.0.2.66, 198.51.100.2, 10.1.2.3", "198.51.100.2"},
        {"with a port", kProxy, "198.51.100.3:51234", "198.51.100.3"},
        {"IPv6", kProxy, "[2001:db8::7]:443", "2001:db8::7"},
        {"no header: the proxy itself", kProxy, nullptr, kProxy},
        {"an unreadable header: the proxy itself", kProxy, "unknown, 198.51.100.4, x", kProxy},
        {"spoofed by a client", "127.0.0.1", "198.51.100.5", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = via(c.from, c.forwarded ? forwardedFor(c.forwarded) : Preamble{});
        ASSERT_TRUE(client->connected());
        ASSERT_TRUE(client->call(protocol::Hello{1}).has_value());
        EXPECT_TRUE(logs_.waitFor({"connection opened", addressField(c.counted)}, std::chrono::seconds(5)));
        client.reset();
        EXPECT_TRUE(logs_.waitFor({"connection closed", addressField(c.counted)}, std::chrono::seconds(5)));
    }
    for (const std::string& line : logs_.lines()) EXPECT_EQ(line.find("198.51.100.5"), std::string::npos) << line;
}

TEST_F(BehindProxy, ConnectionAndSignUpLimitsCountTheClientNotTheProxy) {
    // Through the proxy: the proxy's own address is under no cap, each client is under its own.
    auto a1 = via(kProxy, forwardedFor("198.51.100.10"));
    auto b1 = via(kProxy, forwardedFor("198.51.100.11"));
    auto a2 = via(kProxy, forwardedFor("198.51.100.10"));
    ASSERT_TRUE(a1->connected() && b1->connected() && a2->connected());
    EXPECT_TRUE(signsUp(*a1, "a1"));
    EXPECT_TRUE(signsUp(*b1, "b1"));
    EXPECT_FALSE(signsUp(*a2, "a2"));  // one sign-up per address
    auto a3 = via(kProxy, forwardedFor("198.51.100.10"));
    EXPECT_FALSE(a3->connected());  // two connections per address

    // From a client that claims to be others: all of it is its own address.
    auto s1 = via("127.0.0.1", forwardedFor("198.51.100.20"));
    auto s2 = via("127.0.0.1", forwardedFor("198.51.100.21"));
    ASSERT_TRUE(s1->connected() && s2->connected());
    EXPECT_TRUE(signsUp(*s1, "s1"));
    EXPECT_FALSE(signsUp(*s2, "s2"));
    auto s3 = via("127.0.0.1", forwardedFor("198.51.100.22"));
    EXPECT_FALSE(s3->connected());
}

class BehindProxyProtocol : public BehindProxy {
protected:
    void configure(server::ServerConfig& c) override {
        BehindProxy::configure(c);
        c.proxyProtocol = true;
    }
};

std::string v2Header(std::array<unsigned char, 4> source) {
    std::string h("\x0D\x0A\x0D\x0A\x00\x0D\x0A\x51\x55\x49\x54\x0A", 12);
    h += '\x21';  // version 2, PROXY
    h += '\x11';  // IPv4, TCP
    h += std::string("\x00\x0C", 2);
    h.append(reinterpret_cast<const char*>(source.data()), 4);
    h += std::string("\x7F\x00\x00\x01\x30\x39\x1C\xB6", 8);  // 127.0.0.1, ports 12345 and 7350
    return h;
}

TEST_F(BehindProxyProtocol, TheHeaderNamesTheClientAndABadOneCutsTheConnection) {
    auto v1 = via(kProxy, Preamble{"PROXY TCP4 198.51.100.30 127.0.0.1 40000 7350\r\n", {}});
    ASSERT_TRUE(v1->connected());
    ASSERT_TRUE(v1->call(protocol::Hello{1}).has_value());
    EXPECT_TRUE(logs_.waitFor({"connection opened", addressField("198.51.100.30")}));

    auto v2 = via(kProxy, Preamble{v2Header({198, 51, 100, 31}), {}});
    ASSERT_TRUE(v2->connected());
    EXPECT_TRUE(logs_.waitFor({"connection opened", addressField("198.51.100.31")}));

    // With a header, X-Forwarded-For is not looked at.
    auto both = via(
        kProxy, Preamble{"PROXY TCP4 198.51.100.32 127.0.0.1 40000 7350\r\n", {{"X-Forwarded-For", "198.51.100.33"}}});
    ASSERT_TRUE(both->connected());
    EXPECT_TRUE(logs_.waitFor({"connection opened", addressField("198.51.100.32")}));

    for (const char* broken : {"PROXY TCP4 198.51.100.34\r\n", "PROXY TCP9 a b 1 2\r\n", "GET /ws HTTP/1.1\r\n"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(via(kProxy, Preamble{broken, {}})->connected());
    }
    EXPECT_TRUE(logs_.waitFor({"bad PROXY header", addressField(kProxy)}));

    // A client that is not a proxy has its PROXY line read as the HTTP it is not.
    EXPECT_FALSE(via("127.0.0.1", Preamble{"PROXY TCP4 198.51.100.35 127.0.0.1 1 2\r\n", {}})->connected());
    for (const std::string& line : logs_.lines()) EXPECT_EQ(line.find("198.51.100.35"), std::string::npos) << line;
}

TEST(ProxyHeader, Forms) {
    using State = server::ProxyHeader::State;
    struct Case {
        const char* name;
        std::string bytes;
        State state;
        const char* client;  // kDone: expected client, "" for none
    };
    const std::string v2Local =
        std::string("\x0D\x0A\x0D\x0A\x00\x0D\x0A\x51\x55\x49\x54\x0A\x20\x00\x00\x00", 16) + "GET";
    const Case cases[] = {
        {"v1 IPv4", "PROXY TCP4 192.0.2.1 192.0.2.2 5000 443\r\nGET", State::kDone, "192.0.2.1"},
        {"v1 IPv6", "PROXY TCP6 2001:db8::1 2001:db8::2 5000 443\r\n", State::kDone, "2001:db8::1"},
        {"v1 unknown", "PROXY UNKNOWN\r\n", State::kDone, ""},
        {"v1 half a line", "PROXY TCP4 192.0.2.1 ", State::kNeedMore, ""},
        {"v1 the first bytes", "PRO", State::kNeedMore, ""},
        {"v1 family and address disagree", "PROXY TCP4 2001:db8::1 192.0.2.2 1 2\r\n", State::kBad, ""},
        {"v1 a port too large", "PROXY TCP4 192.0.2.1 192.0.2.2 70000 443\r\n", State::kBad, ""},
        {"v1 two spaces", "PROXY TCP4  192.0.2.1 192.0.2.2 1 2\r\n", State::kBad, ""},
        {"v1 no end of line in 107 bytes", "PROXY TCP4 " + std::string(120, '1'), State::kBad, ""},
        {"v2 IPv4", v2Header({192, 0, 2, 9}), State::kDone, "192.0.2.9"},
        {"v2 cut short", v2Header({192, 0, 2, 9}).substr(0, 20), State::kNeedMore, ""},
        {"v2 LOCAL", v2Local, State::kDone, ""},
        {"v2 version 3", std::string("\x0D\x0A\x0D\x0A\x00\x0D\x0A\x51\x55\x49\x54\x0A\x31\x11\x00\x0C", 16),
         State::kBad, ""},
        {"not a header", "GET / HTTP/1.1\r\n", State::kBad, ""},
        {"TLS instead", std::string("\x16\x03\x01\x02\x00", 5), State::kBad, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const server::ProxyHeader h = server::parseProxyHeader(c.bytes);
        EXPECT_EQ(h.state, c.state) << h.problem;
        if (c.state != State::kDone) continue;
        EXPECT_EQ(h.client ? h.client->to_string() : std::string(), c.client);
        EXPECT_EQ(c.bytes.substr(h.length, 3), c.bytes.size() > h.length ? "GET" : "");
    }
}

TEST(TrustedProxies, NetworksAndBadSettings) {
    auto trusted = server::TrustedProxies::parse({"10.0.0.0/8", "192.0.2.7", "2001:db8::/32", "172.16.5.9/12"});
    ASSERT_TRUE(trusted.ok()) << trusted.error();
    for (const char* in : {"10.200.1.1", "192.0.2.7", "2001:db8:1::5", "172.31.0.1", "::ffff:10.0.0.1"})
        EXPECT_TRUE(trusted.value().contains(ip::make_address(in))) << in;
    for (const char* out : {"11.0.0.1", "192.0.2.8", "2001:db9::1", "172.32.0.1", "127.0.0.1"})
        EXPECT_FALSE(trusted.value().contains(ip::make_address(out))) << out;
    for (const char* bad : {"10.0.0.0/33", "nonsense", "10.0.0.0/", "::1/129", "10.0.0.0/8x"})
        EXPECT_FALSE(server::TrustedProxies::parse({bad}).ok()) << bad;
    EXPECT_TRUE(server::TrustedProxies::parse({}).value().empty());
}

}  // namespace
}  // namespace servertest
