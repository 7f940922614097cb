#pragma once
// Where a connection really comes from when a proxy stands in front: the PROXY protocol header
// (v1 text or v2 binary) the proxy writes before anything else, or the X-Forwarded-For header of
// an HTTP request. Either is believed only from a peer in the trusted-proxy networks; from any
// other peer the header is the peer's own words and the peer's address counts.

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.hpp"

namespace server {

class TrustedProxies {
public:
    // "10.0.0.0/8", "192.0.2.7" (one host), "2001:db8::/32"; fails naming the first bad one.
    static base::Result<TrustedProxies> parse(const std::vector<std::string>& networks);

    bool empty() const { return v4_.empty() && v6_.empty(); }
    bool contains(const boost::asio::ip::address& address) const;

private:
    std::vector<boost::asio::ip::network_v4> v4_;
    std::vector<boost::asio::ip::network_v6> v6_;
};

struct ProxySettings {
    TrustedProxies trusted;      // none by default: every peer is a client
    bool proxyProtocol = false;  // trusted peers begin with a PROXY header; without one they are cut
};

// The outcome of reading a PROXY protocol header from the first bytes of a connection.
struct ProxyHeader {
    enum class State { kNeedMore, kBad, kDone };
    State state = State::kNeedMore;
    std::size_t length = 0;                          // kDone: bytes of the header
    std::optional<boost::asio::ip::address> client;  // kDone: absent for LOCAL / UNKNOWN
    std::string problem;                             // kBad: why
};

// Reads a v1 ("PROXY TCP4 192.0.2.1 192.0.2.2 5000 443\r\n", at most 107 bytes) or v2 header
// from `bytes`, the connection's first bytes so far.
ProxyHeader parseProxyHeader(std::string_view bytes);

// The client an X-Forwarded-For value names: the last address not itself a trusted proxy
// (each proxy appends the peer it saw; the ones before it could be anybody's), or nullopt when
// the value does not read as a list of addresses.
std::optional<boost::asio::ip::address> forwardedClient(std::string_view header, const TrustedProxies& trusted);

}  // namespace server
