#include "server/net/ClientAddress.hpp"

#include <array>
#include <charconv>
#include <cstring>

namespace server {

namespace ip = boost::asio::ip;

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<ip::address> addressOf(std::string_view text) {
    boost::system::error_code ec;
    ip::address a = ip::make_address(std::string(text), ec);
    if (ec) return std::nullopt;
    if (a.is_v6() && a.to_v6().is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, a.to_v6());
    return a;
}

bool portOf(std::string_view text) {
    unsigned port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty() && port <= 65535 &&
           (text.size() == 1 || text.front() != '0');
}

// An X-Forwarded-For element: "192.0.2.1", "2001:db8::1", "[2001:db8::1]:443", "192.0.2.1:443".
std::optional<ip::address> forwardedElement(std::string_view e) {
    e = trim(e);
    if (!e.empty() && e.front() == '[') {
        const auto close = e.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view rest = e.substr(close + 1);
        if (!rest.empty() && (rest.front() != ':' || !portOf(rest.substr(1)))) return std::nullopt;
        return addressOf(e.substr(1, close - 1));
    }
    const auto colon = e.find(':');
    if (colon != std::string_view::npos && e.find(':', colon + 1) == std::string_view::npos) {  // v4 with a port
        if (!portOf(e.substr(colon + 1))) return std::nullopt;
        e = e.substr(0, colon);
    }
    return addressOf(e);
}

ProxyHeader bad(std::string problem) {
    ProxyHeader h;
    h.state = ProxyHeader::State::kBad;
    h.problem = std::move(problem);
    return h;
}

constexpr std::array<unsigned char, 12> kV2Signature{0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D,
                                                     0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};
constexpr std::size_t kV1Max = 107;       // the longest line the protocol allows, CRLF included
constexpr std::size_t kV2Max = 16 + 512;  // addresses and the TLVs a proxy adds; more is not a proxy

ProxyHeader parseV1(std::string_view bytes) {
    const auto end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
        if (bytes.size() >= kV1Max) return bad("PROXY line longer than 107 bytes");
        return {};
    }
    if (end + 2 > kV1Max) return bad("PROXY line longer than 107 bytes");
    std::vector<std::string_view> words;
    std::string_view line = bytes.substr(0, end);
    for (std::size_t at = 0;;) {
        const auto space = line.find(' ', at);
        words.push_back(line.substr(at, space - at));
        if (space == std::string_view::npos) break;
        at = space + 1;
    }
    ProxyHeader h;
    h.state = ProxyHeader::State::kDone;
    h.length = end + 2;
    if (words.size() >= 2 && words[1] == "UNKNOWN") return h;  // the proxy does not know: its own address counts
    if (words.size() != 6) return bad("PROXY line has " + std::to_string(words.size()) + " fields, not 6");
    const bool v4 = words[1] == "TCP4";
    if (!v4 && words[1] != "TCP6") return bad("PROXY family is neither TCP4, TCP6 nor UNKNOWN");
    auto source = addressOf(words[2]);
    auto destination = addressOf(words[3]);
    if (!source || !destination || source->is_v4() != v4 || destination->is_v4() != v4)
        return bad("PROXY addresses do not read as " + std::string(words[1]));
    if (!portOf(words[4]) || !portOf(words[5])) return bad("PROXY ports do not read as ports");
    h.client = *source;
    return h;
}

ProxyHeader parseV2(std::string_view bytes) {
    if (bytes.size() < 16) return {};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if ((b[12] >> 4) != 2) return bad("PROXY v2 header of version " + std::to_string(b[12] >> 4));
    const unsigned command = b[12] & 0x0F;
    if (command > 1) return bad("PROXY v2 command " + std::to_string(command));
    const std::size_t length = (std::size_t(b[14]) << 8) | b[15];
    if (16 + length > kV2Max) return bad("PROXY v2 header of " + std::to_string(16 + length) + " bytes");
    if (bytes.size() < 16 + length) return {};
    ProxyHeader h;
    h.state = ProxyHeader::State::kDone;
    h.length = 16 + length;
    if (command == 0) return h;  // LOCAL: the proxy's own connection (a health check)
    const unsigned family = b[13] >> 4;
    const unsigned transport = b[13] & 0x0F;
    if (transport != 1 && transport != 2) return h;  // not TCP or UDP: nothing to take
    if (family == 1) {
        if (length < 12) return bad("PROXY v2 IPv4 block of " + std::to_string(length) + " bytes");
        ip::address_v4::bytes_type a;
        std::memcpy(a.data(), b + 16, 4);
        h.client = ip::address_v4(a);
    } else if (family == 2) {
        if (length < 36) return bad("PROXY v2 IPv6 block of " + std::to_string(length) + " bytes");
        ip::address_v6::bytes_type a;
        std::memcpy(a.data(), b + 16, 16);
        const ip::address_v6 v6(a);
        h.client = v6.is_v4_mapped() ? ip::address(ip::make_address_v4(ip::v4_mapped, v6)) : ip::address(v6);
    }
    return h;  // AF_UNIX and unspecified: no address of the client
}

}  // namespace

base::Result<TrustedProxies> TrustedProxies::parse(const std::vector<std::string>& networks) {
    TrustedProxies out;
    for (const std::string& text : networks) {
        boost::system::error_code ec;
        const auto slash = text.find('/');
        const std::string host = text.substr(0, slash);
        const ip::address a = ip::make_address(host, ec);
        if (ec) return base::Error{"--trusted-proxy " + text + ": not an address or network"};
        unsigned bits = a.is_v4() ? 32 : 128;
        if (slash != std::string::npos) {
            const std::string_view prefix = std::string_view(text).substr(slash + 1);
            auto [end, e] = std::from_chars(prefix.data(), prefix.data() + prefix.size(), bits);
            if (e != std::errc{} || end != prefix.data() + prefix.size() || prefix.empty() ||
                bits > (a.is_v4() ? 32u : 128u))
                return base::Error{"--trusted-proxy " + text + ": bad prefix length"};
        }
        // The network of the address, host bits dropped: "10.1.2.3/8" is 10.0.0.0/8.
        if (a.is_v4())
            out.v4_.push_back(ip::network_v4(a.to_v4(), static_cast<unsigned short>(bits)).canonical());
        else
            out.v6_.push_back(ip::network_v6(a.to_v6(), static_cast<unsigned short>(bits)).canonical());
    }
    return out;
}

bool TrustedProxies::contains(const ip::address& raw) const {
    ip::address address = raw;
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = ip::make_address_v4(ip::v4_mapped, address.to_v6());
    if (address.is_v4()) {
        for (const auto& n : v4_)
            if (ip::network_v4(address.to_v4(), n.prefix_length()).canonical() == n) return true;
        return false;
    }
    for (const auto& n : v6_)
        if (ip::network_v6(address.to_v6(), n.prefix_length()).canonical() == n) return true;
    return false;
}

ProxyHeader parseProxyHeader(std::string_view bytes) {
    const std::size_t common = std::min(bytes.size(), kV2Signature.size());
    if (std::memcmp(bytes.data(), kV2Signature.data(), common) == 0) {
        if (bytes.size() < kV2Signature.size()) return {};
        return parseV2(bytes);
    }
    constexpr std::string_view kV1 = "PROXY ";
    if (kV1.substr(0, std::min(bytes.size(), kV1.size())) == bytes.substr(0, std::min(bytes.size(), kV1.size()))) {
        if (bytes.size() < kV1.size()) return {};
        return parseV1(bytes);
    }
    return bad("no PROXY protocol header from a proxy that must send one");
}

std::optional<ip::address> forwardedClient(std::string_view header, const TrustedProxies& trusted) {
    std::optional<ip::address> last;
    while (!header.empty()) {
        const auto comma = header.rfind(',');
        const std::string_view element = comma == std::string_view::npos ? header : header.substr(comma + 1);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(0, comma);
        auto a = forwardedElement(element);
        if (!a) return std::nullopt;
        if (!trusted.contains(*a)) return a;
        last = a;  // a proxy of ours: the one before it is the next to look at
    }
    return last;
}

}  // namespace server
