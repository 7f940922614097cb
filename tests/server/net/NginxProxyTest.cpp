// The README's nginx configuration (docs/nginx-tebrun.conf) in front of a real server: nginx
// started on loopback with that file, TLS ending at nginx, a WebSocket played through it, and the
// client's address passed on in X-Forwarded-For and believed because nginx is a trusted proxy.

#include <gtest/gtest.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/server/ServerFixture.hpp"
#include "tests/support/TestCerts.hpp"

namespace servertest {
namespace {

namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;

constexpr const char* kNginx = "/usr/sbin/nginx";

std::uint16_t freePort() {
    net::io_context ioc;
    tcp::acceptor a(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
}

// Replaces the one `from` in `text` by `to`; false when `from` is not there.
bool substitute(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

class NginxInFront : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override { c.trustedProxies = {"127.0.0.1"}; }

    void SetUp() override {
        if (access(kNginx, X_OK) != 0) GTEST_SKIP() << "nginx is not installed (scripts/deps.txt lists it)";
        ServerFixture::SetUp();
        ASSERT_TRUE(ca_.ok()) << "openssl could not make a test authority";
        const auto cert = ca_.issue("nginx");
        ASSERT_FALSE(cert.cert.empty());

        std::ifstream in(std::string(TEBRUN_SOURCE_DIR) + "/docs/nginx-tebrun.conf");
        std::stringstream text;
        text << in.rdbuf();
        std::string site = text.str();
        tlsPort_ = freePort();
        plainPort_ = freePort();
        // The file as the README shows it, on the test's ports and certificate; each line the
        // test changes must be there, so the file and the test cannot part ways.
        ASSERT_TRUE(substitute(site, "listen 443 ssl;",
                               "listen 127.0.0.1:" + std::to_string(tlsPort_) +
                                   " ssl;\n    listen 127.0.0.1:" + std::to_string(plainPort_) + ";"));
        ASSERT_TRUE(substitute(site, "server 127.0.0.1:7350;", "server 127.0.0.1:" + std::to_string(port_) + ";"));
        ASSERT_TRUE(substitute(site, "/etc/ssl/tebrun/fullchain.pem", cert.cert));
        ASSERT_TRUE(substitute(site, "/etc/ssl/tebrun/privkey.pem", cert.key));
        std::ofstream(nginxDir_.file("tebrun.conf")) << site;
        const std::string d = nginxDir_.path();
        std::ofstream(nginxDir_.file("nginx.conf"))
            << "daemon off;\nworker_processes 1;\npid " << d << "/nginx.pid;\nerror_log " << d << "/error.log;\n"
            << "events { worker_connections 64; }\n"
            << "http {\n  access_log off;\n  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d
            << "/proxy;\n  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d << "/uwsgi;\n"
            << "  scgi_temp_path " << d << "/scgi;\n  include " << d << "/tebrun.conf;\n}\n";

        std::vector<std::string> args{kNginx, "-p", d, "-e", d + "/error.log", "-c", d + "/nginx.conf"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&nginx_, kNginx, nullptr, nullptr, argv.data(), environ), 0);
        bool up = false;
        for (int i = 0; i < 100 && !up; ++i) {
            net::io_context ioc;
            tcp::socket s(ioc);
            beast::error_code ec;
            s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), tlsPort_), ec);
            up = !ec;
            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(up) << "nginx did not start; its log: " << nginxDir_.file("error.log");
    }

    void TearDown() override {
        if (nginx_ > 0) {
            ::kill(nginx_, SIGTERM);
            waitpid(nginx_, nullptr, 0);
        }
        ServerFixture::TearDown();
    }

    TempDir nginxDir_{"nginx"};
    support::TestCa ca_{nginxDir_.path(), "proxy"};
    pid_t nginx_ = -1;
    std::uint16_t tlsPort_ = 0;
    std::uint16_t plainPort_ = 0;
};

TEST_F(NginxInFront, AWebSocketOverTlsThroughTheProxy) {
    ssl::context context(ssl::context::tls_client);
    context.load_verify_file(ca_.cert());
    context.set_verify_mode(ssl::verify_peer);
    net::io_context ioc;
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws(ioc, context);
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), tlsPort_));
    ws.next_layer().set_verify_callback(ssl::host_name_verification("127.0.0.1"));
    beast::error_code ec;
    ws.next_layer().handshake(ssl::stream_base::client, ec);
    ASSERT_FALSE(ec) << "TLS handshake with nginx: " << ec.message();
    ws.handshake("127.0.0.1", "/ws", ec);
    ASSERT_FALSE(ec) << "WebSocket handshake through nginx: " << ec.message()
                     << "; nginx's log: " << nginxDir_.file("error.log");
    for (const std::string frame : {R"({"id":1,"type":"hello","version":1})",
                                    R"({"id":2,"type":"register","userName":"proxied","displayName":"P",)"
                                    R"("password":"pw-123456"})"}) {
        ws.write(net::buffer(frame));
        beast::flat_buffer buffer;
        ws.read(buffer);
        const std::string reply = beast::buffers_to_string(buffer.data());
        EXPECT_EQ(reply.find("error"), std::string::npos) << reply;
        EXPECT_NE(reply.find(frame.substr(0, 7)), std::string::npos) << reply;  // the same id
    }
    // How nginx ends the connection after the close handshake (with or without TLS's own
    // goodbye) is its business.
    beast::error_code ignored;
    ws.close(websocket::close_code::normal, ignored);
}

// nginx passes the client's address on; the server believes it from 127.0.0.1, its proxy.
TEST_F(NginxInFront, TheClientsAddressComesThroughInXForwardedFor) {
    TestClient c(plainPort_, std::chrono::seconds(10), "127.0.0.9");
    ASSERT_TRUE(c.connected());
    ASSERT_TRUE(c.call(protocol::Hello{1}).has_value());
    EXPECT_TRUE(logs_.waitFor({"connection opened", "\"address\":\"127.0.0.9\""}));
}

}  // namespace
}  // namespace servertest
