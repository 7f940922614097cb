// The server's own TLS as a process: https:// and wss:// on its port, and a new certificate
// taken on SIGHUP without a restart (a broken one leaves the running one in place).

#include <gtest/gtest.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/server/ChildServer.hpp"
#include "tests/server/TestClient.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/support/TestCerts.hpp"

namespace servertest {
namespace {

namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
namespace fs = std::filesystem;

// `GET /healthz` over TLS, trusting only `caFile`: the status, or 0 when the handshake failed.
unsigned httpsHealth(std::uint16_t port, const std::string& caFile) {
    ssl::context context(ssl::context::tls_client);
    context.load_verify_file(caFile);
    context.set_verify_mode(ssl::verify_peer);
    net::io_context ioc;
    beast::ssl_stream<beast::tcp_stream> stream(ioc, context);
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
    beast::error_code ec;
    beast::get_lowest_layer(stream).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return 0;
    stream.set_verify_callback(ssl::host_name_verification("127.0.0.1"));
    stream.handshake(ssl::stream_base::client, ec);
    if (ec) return 0;
    http::request<http::empty_body> req{http::verb::get, "/healthz", 11};
    req.set(http::field::host, "127.0.0.1");
    http::write(stream, req, ec);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res, ec);
    return ec ? 0 : res.result_int();
}

// Copies `from` over `to` the way an operator's renewal does: a new file moved into place.
void replace(const std::string& from, const std::string& to) {
    fs::copy_file(from, to + ".new", fs::copy_options::overwrite_existing);
    fs::rename(to + ".new", to);
}

class TlsServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(first.ok() && second.ok()) << "openssl could not make the test authorities";
        const auto a = first.issue("first");
        ASSERT_FALSE(a.cert.empty());
        fs::copy_file(a.cert, dir.file("live.pem"));
        fs::copy_file(a.key, dir.file("live.key"));
    }

    support::TempDir dir{"tls-server"};
    support::TestCa first{dir.path(), "first"};
    support::TestCa second{dir.path(), "second"};
};

TEST_F(TlsServer, ServesHttpsAndTakesANewCertificateOnSighup) {
    ChildServer child(dir.file("db.sqlite"), {"--tls-cert", dir.file("live.pem"), "--tls-key", dir.file("live.key")});
    ASSERT_NE(child.port(), 0);
    EXPECT_EQ(httpsHealth(child.port(), first.cert()), 200u);
    EXPECT_EQ(httpsHealth(child.port(), second.cert()), 0u);

    // A renewal from the other authority: taken on SIGHUP, the process keeps running.
    const auto b = second.issue("second");
    ASSERT_FALSE(b.cert.empty());
    replace(b.cert, dir.file("live.pem"));
    replace(b.key, dir.file("live.key"));
    child.signal(SIGHUP);
    bool renewed = false;
    for (int i = 0; i < 100 && !renewed; ++i) {
        renewed = httpsHealth(child.port(), second.cert()) == 200u;
        if (!renewed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(renewed);
    EXPECT_TRUE(child.running());
    EXPECT_EQ(httpsHealth(child.port(), first.cert()), 0u);

    // A half-written renewal is refused; the certificate in use stays.
    std::ofstream(dir.file("live.pem"), std::ios::trunc) << "-----BEGIN CERTIFICATE-----\nnot a certificate\n";
    child.signal(SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(child.running());
    EXPECT_EQ(httpsHealth(child.port(), second.cert()), 200u);
}

TEST_F(TlsServer, RefusesToStartWithoutAUsableCertificate) {
    const auto b = second.issue("stray");
    ASSERT_FALSE(b.cert.empty());
    struct Case {
        const char* name;
        std::vector<std::string> flags;
    };
    const Case cases[] = {
        {"a key of another certificate", {"--tls-cert", dir.file("live.pem"), "--tls-key", b.key}},
        {"no such file", {"--tls-cert", dir.file("none.pem"), "--tls-key", dir.file("live.key")}},
        {"a certificate without its key", {"--tls-cert", dir.file("live.pem")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildServer child(dir.file("db.sqlite"), c.flags);
        EXPECT_EQ(child.port(), 0);
    }
}

}  // namespace
}  // namespace servertest
