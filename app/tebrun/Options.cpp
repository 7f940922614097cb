#include "app/tebrun/Options.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/backend/WebSocketClient.hpp"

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

// A check for CLI11: "" when `ok`, else what the option takes.
CLI::Validator takes(std::function<bool(const std::string&)> ok, std::string what) {
    return CLI::Validator(
        [ok = std::move(ok), what = std::move(what)](std::string& value) {
            return ok(value) ? std::string() : "takes " + what + ", not \"" + value + "\"";
        },
        "");
}

bool wholeNumber(const std::string& s) {
    long long n = 0;
    return toInt(s, n) && n >= 0;
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    CLI::App app("Tebrun, the numbers-puzzle game with online duels.", "tebrun");
    cli::prepare(app);

    app.add_option("--lang", o.lang, "The system language the game sees (a stored language choice wins)")
        ->check(takes([](const std::string& v) { return v == "tr" || v == "en" || v == "es"; }, "tr, en or es"))
        ->type_name("tr|en|es");
    app.add_option("--data-dir", o.dataDir, "Data folder (save files, embedded server database)")
        ->type_name("DIR")
        ->default_str("$XDG_DATA_HOME/tebrun");
    app.add_option("--server", o.server, "Game backend to use; default: the server embedded in the game")
        ->check(takes([](const std::string& v) { return backend::WebSocketSettings::fromUrl(v).has_value(); },
                      "ws://HOST:PORT or wss://HOST[:PORT]"))
        ->type_name("ws(s)://HOST:PORT");
    app.add_option("--ca-file", o.caFile, "Trust only this CA file (PEM) for wss:// instead of the system's store")
        ->type_name("FILE");
    app.add_option("--assets", o.assetsDir, "The assets folder")
        ->type_name("DIR")
        ->envname("TEBRUN_ASSETS")
        ->default_str("the one installed beside the game");
    app.add_option("--puzzles", o.puzzlesDir, "Puzzle data (DIR/text/N.json, DIR/levels.json) instead of the assets'")
        ->type_name("DIR");
    app.add_option("--puzzle-url", o.puzzleUrl, "Read every puzzle file from this web address")
        ->check(takes(webAddress, "http://HOST/FILE or https://HOST/FILE"))
        ->check(CLI::Validator(
            [](std::string& v) {
                // The address is logged: it must not carry a password.
                return hasUserInfo(v) ? std::string("takes an address without a user name or password") : "";
            },
            ""))
        ->type_name("http(s)://HOST/FILE");
    app.add_flag("--headless", o.headless, "No window: software frames of 0.02 s into a 720 x 1280 surface");
    app.add_option("--script", o.script, "Run this test script frame by frame (exit 0 when every line held)")
        ->type_name("FILE");
    app.add_option_function<std::string>(
           "--seed", [&o](const std::string& v) { o.seed = std::stoull(v); },
           "Every random draw of the run is reproducible")
        ->check(takes(wholeNumber, "a whole number >= 0"))
        ->type_name("N");
    app.add_option_function<std::string>(
           "--date", [&o](const std::string& v) { o.day = dayOf(v); },
           "The game's and the embedded server's UTC clock stand at noon of that day")
        ->check(takes([](const std::string& v) { return dayOf(v).has_value(); }, "a day as YYYY-MM-DD"))
        ->type_name("YYYY-MM-DD");
    app.add_option("--screenshot", o.screenshot, "PNG of the last frame at exit")->type_name("FILE");
    app.add_option("--frames", o.frames, "Headless without a script: frames to run")
        ->check(CLI::Range(1, 1000000))
        ->type_name("N")
        ->default_str("1");
    app.add_option_function<std::string>(
           "--size",
           [&o](const std::string& v) {
               const auto x = v.find('x');
               o.width = std::stoi(v.substr(0, x));
               o.height = std::stoi(v.substr(x + 1));
           },
           "Window size")
        ->check(takes(
            [](const std::string& v) {
                const auto x = v.find('x');
                long long w = 0, h = 0;
                return x != std::string::npos && toInt(v.substr(0, x), w) && toInt(v.substr(x + 1), h) && w >= 90 &&
                       h >= 160 && w <= 8192 && h <= 8192;
            },
            "WIDTHxHEIGHT"))
        ->type_name("WxH")
        ->default_str("450x800");
    app.add_flag("--stats", o.stats, "Print start-to-first-frame, CPU per frame and peak memory at exit");
    app.add_flag("--realtime", o.realtime, "Headless frames keep to the wall clock");
    app.add_option_function<std::string>(
           "--adverts", [&o](const std::string& v) { o.adverts = v == "on"; },
           "off: play without adverts (none offered, none between levels)")
        ->check(takes([](const std::string& v) { return v == "on" || v == "off"; }, "on or off"))
        ->type_name("on|off")
        ->default_str("on");
    app.add_option("--advert-load-seconds", o.advertLoadSeconds, "Real seconds a house advert takes to load")
        ->check(takes(
            [](const std::string& v) {
                double s = 0;
                return toSeconds(v, s) && s >= 0 && s <= 60;
            },
            "seconds from 0 to 60"))
        ->type_name("S");
    app.add_option("--interstitial-every", o.interstitialEvery,
                   "An interstitial after every N-th finished level of the level path; 0: never")
        ->check(CLI::Range(0, 1000))
        ->type_name("N");
    r.outcome = cli::parse(app, args);
    return r;
}

}  // namespace tebrun
