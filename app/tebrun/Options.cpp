#include "app/tebrun/Options.hpp"

#include "platform/backend/WebSocketClient.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace tebrun {
namespace {

bool toInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

// An http or https address with a host, without spaces or control characters.
bool webAddress(const std::string& url) {
    std::size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    if (scheme == 0 || url.size() == scheme || url[scheme] == '/') return false;
    for (unsigned char ch : url)
        if (ch <= ' ' || ch == 0x7F) return false;
    return true;
}

// A user name or password before the host ("http://user:secret@host/").
bool hasUserInfo(const std::string& url) {
    const std::size_t scheme = url.find("://") + 3;
    const std::size_t at = url.find('@', scheme);
    return at != std::string::npos && at < url.find_first_of("/?#", scheme);
}

// "2026-12-24" as days since 1970-01-01; none for anything else or a day that does not exist.
std::optional<std::int64_t> dayOf(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year{std::stoi(s.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(s.substr(5, 2)))},
                             day{static_cast<unsigned>(std::stoi(s.substr(8, 2)))}};
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd}.time_since_epoch().count();
}

bool toSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

std::string usage() {
    return "usage: tebrun [--lang tr|en|es] [--data-dir DIR] [--assets DIR] [--puzzles DIR] [--server "
           "ws(s)://HOST:PORT]\n"
           "              [--ca-file FILE] [--puzzle-url http(s)://HOST/FILE] [--headless] [--script FILE] [--seed N]\n"
           "              [--date YYYY-MM-DD] [--screenshot FILE] [--frames N] [--size WxH] [--stats] [--realtime]\n"
           "              [--adverts on|off] [--advert-load-seconds S] [--interstitial-every N]\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--lang") {
            if (!value(v)) return r;
            if (v != "tr" && v != "en" && v != "es") {
                r.error = "--lang takes tr, en or es, not \"" + v + "\"";
                return r;
            }
            o.lang = v;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return r;
        } else if (a == "--puzzles") {
            if (!value(o.puzzlesDir)) return r;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--server") {
            if (!value(o.server)) return r;
            if (!backend::WebSocketSettings::fromUrl(o.server)) {
                r.error = "--server takes ws://HOST:PORT or wss://HOST[:PORT], not \"" + o.server + "\"";
                return r;
            }
        } else if (a == "--ca-file") {
            if (!value(o.caFile)) return r;
        } else if (a == "--puzzle-url") {
            if (!value(o.puzzleUrl)) return r;
            if (!webAddress(o.puzzleUrl)) {
                r.error = "--puzzle-url takes http://HOST/FILE or https://HOST/FILE, not \"" + o.puzzleUrl + "\"";
                return r;
            }
            if (hasUserInfo(o.puzzleUrl)) {  // the address is logged: it must not carry a password
                r.error = "--puzzle-url takes an address without a user name or password";
                return r;
            }
        } else if (a == "--script") {
            if (!value(o.script)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            long long n = 0;
            if (!toInt(v, n) || n < 0) {
                r.error = "--seed takes a whole number >= 0, not \"" + v + "\"";
                return r;
            }
            o.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--date") {
            if (!value(v)) return r;
            o.day = dayOf(v);
            if (!o.day) {
                r.error = "--date takes a day as YYYY-MM-DD, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--frames") {
            if (!value(v)) return r;
            long long n = 0;
            if (!toInt(v, n) || n < 1 || n > 1000000) {
                r.error = "--frames takes a whole number from 1, not \"" + v + "\"";
                return r;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--adverts") {
            if (!value(v)) return r;
            if (v != "on" && v != "off") {
                r.error = "--adverts takes on or off, not \"" + v + "\"";
                return r;
            }
            o.adverts = v == "on";
        } else if (a == "--advert-load-seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!toSeconds(v, s) || s < 0 || s > 60) {
                r.error = "--advert-load-seconds takes seconds from 0 to 60, not \"" + v + "\"";
                return r;
            }
            o.advertLoadSeconds = s;
        } else if (a == "--interstitial-every") {
            if (!value(v)) return r;
            long long n = 0;
            if (!toInt(v, n) || n < 0 || n > 1000) {
                r.error = "--interstitial-every takes a whole number from 0 to 1000, not \"" + v + "\"";
                return r;
            }
            o.interstitialEvery = static_cast<int>(n);
        } else if (a == "--size") {
            if (!value(v)) return r;
            auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 90 ||
                h < 160 || w > 8192 || h > 8192) {
                r.error = "--size takes WIDTHxHEIGHT, not \"" + v + "\"";
                return r;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            r.error = "unknown flag \"" + a + "\"";
            return r;
        }
    }
    return r;
}

}  // namespace tebrun
