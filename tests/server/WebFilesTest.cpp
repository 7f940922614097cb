// The web player's files on the service's own port: content types, precompressed siblings,
// caching, HEAD, and the paths that must not leave the web root.

#include <gtest/gtest.h>

#include <boost/beast/http.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "server/net/WebRoot.hpp"
#include "tests/server/ChildServer.hpp"
#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

namespace http = boost::beast::http;
namespace fs = std::filesystem;

struct Response {
    unsigned status = 0;
    std::string body;
    http::fields headers;
    std::string operator[](http::field f) const { return std::string(headers[f]); }
};

// Sends `head` (the request line and headers as written, so a test can send targets a client
// library would clean up) on a fresh connection and reads the answer.
Response exchange(std::uint16_t port, const std::string& method, const std::string& target,
                  const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.expires_after(std::chrono::seconds(5));
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    std::string head = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    net::write(stream, net::buffer(head));
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    if (method == "HEAD") parser.skip(true);
    beast::error_code ec;
    http::read(stream, buffer, parser, ec);
    Response out;
    if (ec) return out;
    auto res = parser.release();
    out.status = res.result_int();
    out.body = res.body();
    for (const auto& field : res) out.headers.set(field.name_string(), field.value());
    return out;
}

// A web root under a folder that also holds a file outside it ("secret.txt").
class WebFiles : public ServerFixture {
protected:
    WebFiles() {
        outside_.write("secret.txt", "outside the web root");
        outside_.write("site/index.html", "<!doctype html><title>Tebrun</title>");
        outside_.write("site/tebrun-web.3f2a9c1d.js", "console.log('js')");
        outside_.write("site/tebrun-web.3f2a9c1d.wasm", std::string("\0asm\1\0\0\0", 8));
        outside_.write("site/tebrun-web.3f2a9c1d.wasm.gz", "gzip bytes");
        outside_.write("site/tebrun-web.3f2a9c1d.wasm.br", "brotli bytes");
        outside_.write("site/app.css", "body{}");
        outside_.write("site/strings.json", "{}");
        outside_.write("site/fonts/DejaVuSans.ttf", "ttf");
        outside_.write("site/fonts/DejaVuSans.woff2", "woff2");
        outside_.write("site/sounds/tap.ogg", "ogg");
        outside_.write("site/sounds/win.wav", "wav");
        outside_.write("site/sounds/music.mp3", "mp3");
        outside_.write("site/images/logo.png", "png");
        outside_.write("site/images/star.svg", "<svg/>");
        outside_.write("site/README", "no extension");
        outside_.write("site/.hidden", "hidden");
        outside_.write("site/play/index.html", "play page");
        outside_.write("site/empty/note.txt", "a folder without an index page");
        fs::create_symlink(outside_.file("secret.txt"), outside_.file("site/leak.txt"));
        fs::create_symlink(outside_.path(), outside_.file("site/up"));
        fs::create_symlink(outside_.file("site/app.css"), outside_.file("site/same.css"));
    }
    void configure(server::ServerConfig& c) override { c.webRoot = outside_.file("site"); }

    TempDir outside_{"webroot"};
};

TEST_F(WebFiles, EachKindOfFileHasItsContentType) {
    struct Case {
        const char* target;
        const char* type;
        const char* body;
    };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html><title>Tebrun</title>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>Tebrun</title>"},
        {"/tebrun-web.3f2a9c1d.js", "text/javascript; charset=utf-8", "console.log('js')"},
        {"/app.css", "text/css; charset=utf-8", "body{}"},
        {"/strings.json", "application/json", "{}"},
        {"/fonts/DejaVuSans.ttf", "font/ttf", "ttf"},
        {"/fonts/DejaVuSans.woff2", "font/woff2", "woff2"},
        {"/sounds/tap.ogg", "audio/ogg", "ogg"},
        {"/sounds/win.wav", "audio/wav", "wav"},
        {"/sounds/music.mp3", "audio/mpeg", "mp3"},
        {"/images/logo.png", "image/png", "png"},
        {"/images/star.svg", "image/svg+xml", "<svg/>"},
        {"/README", "application/octet-stream", "no extension"},
        {"/play/", "text/html; charset=utf-8", "play page"},
        {"/play", "text/html; charset=utf-8", "play page"},
        {"/app.css?v=2", "text/css; charset=utf-8", "body{}"},
        {"/same.css", "text/css; charset=utf-8", "body{}"},  // a symlink that stays inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const Response r = exchange(port_, "GET", c.target);
        EXPECT_EQ(r.status, 200u);
        EXPECT_EQ(r[http::field::content_type], c.type);
        EXPECT_EQ(r.body, c.body);
    }
    const Response wasm = exchange(port_, "GET", "/tebrun-web.3f2a9c1d.wasm");
    EXPECT_EQ(wasm[http::field::content_type], "application/wasm");
    EXPECT_EQ(wasm.body, std::string("\0asm\1\0\0\0", 8));
}

TEST_F(WebFiles, PrecompressedSiblingFollowsAcceptEncoding) {
    struct Case {
        const char* acceptEncoding;  // nullptr: no header
        const char* encoding;        // expected Content-Encoding, "" for none
        const char* body;
    };
    const Case cases[] = {
        {nullptr, "", nullptr},
        {"identity", "", nullptr},
        {"gzip", "gzip", "gzip bytes"},
        {"deflate, gzip;q=0.5", "gzip", "gzip bytes"},
        {"gzip, deflate, br", "br", "brotli bytes"},
        {"br;q=0, gzip", "gzip", "gzip bytes"},
        {"BR", "br", "brotli bytes"},
        {"*", "br", "brotli bytes"},
        {"*;q=0", "", nullptr},
        {"gzip;q=0.000, br;q=0", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acceptEncoding ? c.acceptEncoding : "(no Accept-Encoding)");
        std::vector<std::pair<std::string, std::string>> headers;
        if (c.acceptEncoding) headers.emplace_back("Accept-Encoding", c.acceptEncoding);
        const Response r = exchange(port_, "GET", "/tebrun-web.3f2a9c1d.wasm", headers);
        EXPECT_EQ(r.status, 200u);
        EXPECT_EQ(r[http::field::content_type], "application/wasm");  // of the file, not of the .gz
        EXPECT_EQ(r[http::field::content_encoding], c.encoding);
        EXPECT_EQ(r[http::field::vary], "Accept-Encoding");
        if (*c.encoding)
            EXPECT_EQ(r.body, c.body);
        else
            EXPECT_EQ(r.body, std::string("\0asm\1\0\0\0", 8));
    }
    // A file without siblings does not vary.
    EXPECT_EQ(exchange(port_, "GET", "/app.css", {{"Accept-Encoding", "gzip, br"}})[http::field::vary], "");
}

TEST_F(WebFiles, HashedNamesAreKeptForGoodAndTheIndexIsRevalidated) {
    const Response hashed = exchange(port_, "GET", "/tebrun-web.3f2a9c1d.js");
    EXPECT_EQ(hashed[http::field::cache_control], "public, max-age=31536000, immutable");

    const Response index = exchange(port_, "GET", "/");
    EXPECT_EQ(index[http::field::cache_control], "no-cache");
    const std::string etag = index[http::field::etag];
    ASSERT_FALSE(etag.empty());
    EXPECT_FALSE(index[http::field::last_modified].empty());

    const Response same = exchange(port_, "GET", "/", {{"If-None-Match", etag}});
    EXPECT_EQ(same.status, 304u);
    EXPECT_EQ(same.body, "");
    EXPECT_EQ(exchange(port_, "GET", "/", {{"If-None-Match", "\"other\""}}).status, 200u);

    // The compressed variant has a tag of its own: a cache must not answer one with the other.
    const Response gz = exchange(port_, "GET", "/tebrun-web.3f2a9c1d.wasm", {{"Accept-Encoding", "gzip"}});
    const Response plain = exchange(port_, "GET", "/tebrun-web.3f2a9c1d.wasm");
    EXPECT_NE(gz[http::field::etag], plain[http::field::etag]);
}

TEST_F(WebFiles, PathsLeavingTheRootAreRefused) {
    const std::vector<std::string> targets{
        "/../secret.txt",
        "/play/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E/secret.txt",
        "/play/%2e%2e%2f%2e%2e%2fsecret.txt",
        "/..%2fsecret.txt",
        "/..%5csecret.txt",
        "/..\\secret.txt",
        "//secret.txt",
        "/" + outside_.file("secret.txt"),  // an absolute path after the root's slash
        "/%00secret.txt",
        "/secret.txt%00.html",
        "/%zz",
        "/%2",
        "/.hidden",
        "/./index.html",
        "http://127.0.0.1/../secret.txt",
        "secret.txt",
        "/leak.txt",       // a symlink to a file outside
        "/up/secret.txt",  // a symlink to the folder above
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const Response r = exchange(port_, "GET", target);
        EXPECT_TRUE(r.status == 400u || r.status == 404u) << r.status;
        EXPECT_EQ(r.body.find("outside the web root"), std::string::npos);
    }
}

TEST_F(WebFiles, MissingFilesAndFoldersWithoutAnIndexAre404) {
    for (const char* target : {"/nothing.js", "/fonts/", "/fonts", "/empty/", "/images/logo.png/more"}) {
        SCOPED_TRACE(target);
        const Response r = exchange(port_, "GET", target);
        EXPECT_EQ(r.status, 404u);
        EXPECT_EQ(r.body.find("DejaVu"), std::string::npos);  // no listing
    }
}

TEST_F(WebFiles, HeadAnswersTheHeadersOfAGet) {
    for (const char* target : {"/", "/tebrun-web.3f2a9c1d.wasm", "/healthz"}) {
        SCOPED_TRACE(target);
        const Response get = exchange(port_, "GET", target);
        const Response head = exchange(port_, "HEAD", target);
        EXPECT_EQ(head.status, 200u);
        EXPECT_EQ(head.body, "");
        EXPECT_EQ(head[http::field::content_length], std::to_string(get.body.size()));
        EXPECT_EQ(head[http::field::content_type], get[http::field::content_type]);
    }
}

TEST_F(WebFiles, TheServiceKeepsItsOwnPaths) {
    EXPECT_EQ(exchange(port_, "GET", "/healthz").body, "ok");
    EXPECT_NE(exchange(port_, "GET", "/metrics").body.find("tebrun_connections"), std::string::npos);
    EXPECT_EQ(exchange(port_, "GET", "/ws").status, 426u);  // a plain GET of the WebSocket path
    const Response post = exchange(port_, "POST", "/index.html", {{"Content-Length", "0"}});
    EXPECT_EQ(post.status, 405u);
    EXPECT_EQ(post[http::field::allow], "GET, HEAD");
    auto c = client();  // the WebSocket upgrade still reaches the service
    ASSERT_TRUE(c->connected());
    EXPECT_TRUE(c->call(protocol::Hello{1}).has_value());
}

// Files of at most 16 bytes.
class SmallWebFiles : public WebFiles {
protected:
    void configure(server::ServerConfig& c) override {
        WebFiles::configure(c);
        c.web.maxFileBytes = 16;
    }
};

TEST_F(SmallWebFiles, AFileOverTheSizeLimitIsNotServed) {
    EXPECT_EQ(exchange(port_, "GET", "/app.css").status, 200u);
    EXPECT_EQ(exchange(port_, "GET", "/").status, 500u);  // 37 bytes
    EXPECT_TRUE(logs_.waitFor({"web file too large to serve", "index.html"}));
}

TEST(WebRootFlag, AFolderThatIsNotThereStopsTheStart) {
    TempDir dir("webflag");
    ChildServer child(dir.file("db.sqlite"), {"--web-root", dir.file("no-such-folder")});
    EXPECT_EQ(child.port(), 0);
}

TEST(WebRootRules, AcceptEncodingWeights) {
    struct Case {
        const char* header;
        bool gzip;
        bool br;
    };
    const Case cases[] = {
        {"", false, false},
        {"gzip", true, false},
        {"x-gzip", true, false},
        {"br, gzip", true, true},
        {"gzip;q=0", false, false},
        {"gzip; q=0.001", true, false},
        {"*", true, true},
        {"*, br;q=0", true, false},
        {"gzipx, brr", false, false},
        {" Gzip ;Q=1 ", true, false},
        {"identity;q=0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(server::web::accepts(c.header, "gzip"), c.gzip);
        EXPECT_EQ(server::web::accepts(c.header, "br"), c.br);
    }
}

TEST(WebRootRules, HashedNames) {
    EXPECT_TRUE(server::web::hashedName("tebrun-web.3f2a9c1d.wasm"));
    EXPECT_TRUE(server::web::hashedName("assets/font.0123456789abcdef.woff2"));
    EXPECT_FALSE(server::web::hashedName("index.html"));
    EXPECT_FALSE(server::web::hashedName("tebrun-web.wasm"));
    EXPECT_FALSE(server::web::hashedName("3f2a9c1d.wasm"));         // the hash is the stem: no name
    EXPECT_FALSE(server::web::hashedName("tebrun.3f2a9c.wasm"));    // too short to be a content hash
    EXPECT_FALSE(server::web::hashedName("tebrun.deadbeefzz.js"));  // not hex
}

}  // namespace
}  // namespace servertest
