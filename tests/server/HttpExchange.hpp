#pragma once
// One plain HTTP exchange with the server, for the tests of its HTTP side.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <string>
#include <utility>
#include <vector>

namespace servertest {

struct Response {
    unsigned status = 0;  // 0: no answer
    std::string body;
    boost::beast::http::fields headers;
    std::string operator[](boost::beast::http::field f) const { return std::string(headers[f]); }
};

// Sends `head` (the request line and headers as written, so a test can send targets a client
// library would clean up) on a fresh connection and reads the answer.
inline Response exchange(std::uint16_t port, const std::string& method, const std::string& target,
                         const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    boost::asio::io_context ioc;
    boost::beast::tcp_stream stream(ioc);
    stream.expires_after(std::chrono::seconds(5));
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    std::string head = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    boost::asio::write(stream, boost::asio::buffer(head));
    boost::beast::flat_buffer buffer;
    boost::beast::http::response_parser<boost::beast::http::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    if (method == "HEAD") parser.skip(true);
    boost::beast::error_code ec;
    boost::beast::http::read(stream, buffer, parser, ec);
    Response out;
    if (ec) return out;
    auto res = parser.release();
    out.status = res.result_int();
    out.body = res.body();
    for (const auto& field : res) out.headers.set(field.name_string(), field.value());
    return out;
}

}  // namespace servertest
