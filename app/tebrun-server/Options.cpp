#include "app/tebrun-server/Options.hpp"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <limits>
#include <type_traits>

namespace serverapp {
namespace {

constexpr long long kNoCap = std::numeric_limits<std::int32_t>::max();

template <class T>
struct IsDuration : std::false_type {};
template <class R, class P>
struct IsDuration<std::chrono::duration<R, P>> : std::true_type {};

// A whole-number setting from `min` to `max`, read from its flag, its TEBRUN_* variable or the
// config file. Milliseconds and the rate limits (kept as doubles) are read as whole numbers.
template <class T>
CLI::Option* whole(CLI::App& app, const std::string& name, T& target, long long min, long long max,
                   const std::string& help) {
    CLI::Option* option = nullptr;
    if constexpr (IsDuration<T>::value) {
        option = app.add_option_function<long long>(
                        name, [&target](const long long& v) { target = T(v); }, help)
                     ->default_str(std::to_string(target.count()));
    } else if constexpr (std::is_floating_point_v<T>) {
        option = app.add_option_function<long long>(
                        name, [&target](const long long& v) { target = static_cast<T>(v); }, help)
                     ->default_str(std::to_string(static_cast<long long>(target)));
    } else {
        option = app.add_option(name, target, help);
    }
    return option->check(CLI::Range(min, max))->type_name("N")->envname(cli::environmentName(name.substr(2)));
}

CLI::Option* text(CLI::App& app, const std::string& name, std::string& target, const std::string& help) {
    return app.add_option(name, target, help)->envname(cli::environmentName(name.substr(2)));
}

const CLI::Validator kHostPort(
    [](const std::string& value) -> std::string {
        return splitHostPort(value) ? "" : "wants HOST:PORT (a port from 0 to 65535), not \"" + value + "\"";
    },
    "");

constexpr const char* kFooter =
    "Each setting is taken from, first to last: its flag, its environment variable (TEBRUN_ and the flag's name in\n"
    "capitals, - as _: --max-connections is TEBRUN_MAX_CONNECTIONS), the --config file (TOML or INI, a line\n"
    "`name = value` with the flag's name without its dashes: max-connections = 100), its default.\n"
    "SIGHUP reopens what can change while running and logs the settings in force; SIGINT and SIGTERM stop.\n"
    "Limits that say so are off at 0.";

// The web build installed or copied next to the binary, when there is one.
std::string defaultWebRoot() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (const std::filesystem::path& dir : {exe.parent_path() / "web", exe.parent_path() / "../share/tebrun/web"})
        if (std::filesystem::is_regular_file(dir / "index.html", ec)) return dir.lexically_normal().string();
    return {};
}

}  // namespace

std::optional<Endpoint> splitHostPort(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    unsigned port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, port);
    if (first == last || ec != std::errc{} || end != last || port > 65535) return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return std::nullopt;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return std::nullopt;  // an IPv6 address goes in brackets
    }
    for (unsigned char c : host)
        if (c <= ' ' || c == 0x7F) return std::nullopt;
    return Endpoint{host, static_cast<std::uint16_t>(port)};
}

ParsedServerOptions parseServerOptions(const std::vector<std::string>& args) {
    ParsedServerOptions parsed;
    ServerOptions& o = parsed.options;
    server::ServerConfig& c = o.config;
    server::ServiceConfig& s = c.service;

    CLI::App app("The game-backend service: accounts, wallets, boards, duels.", "tebrun-server");
    cli::prepare(app);
    app.footer(kFooter);
    cli::addConfigFile(app, "TEBRUN_CONFIG");

    std::string listen = "127.0.0.1:7350";
    std::string metricsListen;
    std::string passwordCost = "interactive";
    app.add_option("--listen", listen, "Address to serve on (port 0: any free port, printed on start)")
        ->check(kHostPort)
        ->type_name("HOST:PORT")
        ->envname("TEBRUN_LISTEN");
    text(app, "--db", c.dbPath, "A SQLite file (created if missing; one server per file) or a postgresql:// address");
    app.add_option("--metrics-listen", metricsListen,
                   "Serve /metrics on this address instead of the main one (empty: on the main one)")
        ->check(CLI::Validator(
            [](const std::string& value) { return value.empty() ? std::string() : kHostPort(value); }, ""))
        ->type_name("HOST:PORT")
        ->envname("TEBRUN_METRICS_LISTEN");
    app.add_option("--log-level", o.logLevel, "Lowest level of the lines logged")
        ->check(CLI::IsMember({"debug", "info", "warn", "error"}))
        ->envname("TEBRUN_LOG_LEVEL");
    whole(app, "--threads", c.threads, 1, 256, "I/O threads serving connections");
    whole(app, "--version-code", s.versionCode, 0, kNoCap, "The newest version, answered to the \"update\" event");
    text(app, "--version-message", s.versionMessage, "The message answered with it");
    whole(app, "--starting-lives", s.startingLives, 0, kNoCap, "Lives of a new account");
    whole(app, "--idle-timeout-ms", c.idleTimeout, 100, kNoCap,
          "Ping after half of it, close a connection silent for all of it");
    app.add_option("--password-cost", passwordCost, "Argon2id cost (min only for tests and load runs)")
        ->check(CLI::IsMember({"interactive", "min"}))
        ->envname("TEBRUN_PASSWORD_COST");
    whole(app, "--max-requests-per-second", c.maxRequestsPerSecond, 0, kNoCap,
          "Request budget of one connection; beyond it rate_limited; 0: no limit");
    whole(app, "--request-burst", c.requestBurst, 1, kNoCap,
          "Requests one connection may send at once before the budget applies");
    app.add_flag("--cluster", s.cluster, "One of several nodes on one PostgreSQL database")->envname("TEBRUN_CLUSTER");
    whole(app, "--outbox-keep-ms", s.outboxKeepMs, 1000, kNoCap,
          "With --cluster: outbox rows older than this are pruned");

    whole(app, "--max-connections", c.maxConnections, 0, kNoCap,
          "Open sockets in all (lowered to the descriptor limit less 64); 0: the descriptor limit");
    whole(app, "--max-connections-per-address", c.maxConnectionsPerAddress, 0, kNoCap,
          "Open sockets from one IPv4 address or IPv6 /64; 0: no limit");
    whole(app, "--sign-in-within-ms", c.signInWithin, 0, kNoCap,
          "A WebSocket without a session for longer is closed; 0: no limit");
    whole(app, "--max-queued-bytes", c.maxQueuedBytes, 65536, kNoCap,
          "Unsent bytes at which a connection is no longer read from (closed at four times as much)");
    whole(app, "--max-waiting-requests", c.maxWaitingRequests, 0, kNoCap,
          "Requests of one connection waiting on the service before it is no longer read; 0: no limit");
    whole(app, "--max-open-challenges", s.challengeLimits.openPerChallenger, 1, kNoCap,
          "Unanswered challenges one player may have out at once");
    whole(app, "--max-invitations-per-player", s.challengeLimits.openPerInvited, 1, kNoCap,
          "Of those, to one and the same player");
    whole(app, "--challenge-answer-ms", s.challengeLimits.answerWithinMs, 1, kNoCap,
          "An unanswered challenge ends after this at the latest");
    whole(app, "--duel-round-ms", s.challengeLimits.roundWithinMs, 1, kNoCap,
          "A running duel nobody reported on is decided by then");
    whole(app, "--duel-gone-grace-ms", s.challengeLimits.goneGraceMs, 0, kNoCap,
          "A player gone from a running duel and not back by then loses it");
    whole(app, "--max-running-duels", s.challengeLimits.runningPerPlayer, 1, kNoCap,
          "Accepted duels one player is in at once; one more forgets the oldest");
    whole(app, "--max-ended-challenges", s.challengeLimits.maxEnded, 0, kNoCap,
          "Ended challenges remembered (an hour at most) so that a late result is told it ended");
    whole(app, "--hash-queue", s.hashLimits.queued, 0, kNoCap,
          "Password checks and sign-ups waiting in all; 0: no limit");
    whole(app, "--hash-queue-per-connection", s.hashLimits.perConnection, 0, kNoCap,
          "Waiting or running for one connection; 0: no limit");
    whole(app, "--hash-queue-per-address", s.hashLimits.perAddress, 0, kNoCap,
          "Waiting or running for one address; 0: no limit");
    whole(app, "--hash-threads", s.hashLimits.threads, 1, 256,
          "Threads doing the password work (64 MiB each at the interactive cost)");
    whole(app, "--max-signups-per-address", s.loginLimits.signupsPerAddress, 0, kNoCap,
          "Accounts made from one address within an hour; 0: no limit");
    whole(app, "--sessions-per-account", s.sessionsPerAccount, 0, kNoCap,
          "Sessions kept per account; one more ends the oldest; 0: no limit");
    whole(app, "--max-display-name", s.texts.maxDisplayName, 1, kNoCap,
          "Bytes of a display name as written in a frame");
    whole(app, "--max-message-text", s.texts.maxMessageText, 1, kNoCap,
          "Bytes of a ticker message's text as written in a frame");
    whole(app, "--min-password", s.minPassword, 1, kNoCap, "Bytes a new account's password needs at least");

    std::string webRoot;
    CLI::Option* webRootOption =
        app.add_option("--web-root", webRoot,
                       "The web player's files, served at / (default: BINDIR/web or BINDIR/../share/tebrun/web when "
                       "it holds index.html; '': none)")
            ->type_name("DIR")
            ->envname("TEBRUN_WEB_ROOT");
    whole(app, "--web-max-file-bytes", c.web.maxFileBytes, 1, std::numeric_limits<std::int64_t>::max(),
          "Larger files are not served");
    whole(app, "--web-max-open-files", c.web.maxOpenFiles, 0, kNoCap, "Files being sent at once; beyond: 503");
    whole(app, "--web-send-timeout-ms", c.web.sendWithin, 1000, kNoCap,
          "A file not sent by then: the connection is cut");

    app.add_option("--tls-cert", c.tlsCert,
                   "PEM certificate chain: the port speaks TLS only (https, wss); reloaded on SIGHUP")
        ->type_name("FILE")
        ->envname("TEBRUN_TLS_CERT");
    app.add_option("--tls-key", c.tlsKey, "PEM private key of --tls-cert")
        ->type_name("FILE")
        ->envname("TEBRUN_TLS_KEY");
    app.add_option("--trusted-proxy", c.trustedProxies,
                   "A proxy (CIDR) whose X-Forwarded-For or PROXY header names the client; repeatable; none by default")
        ->type_name("CIDR")
        ->envname("TEBRUN_TRUSTED_PROXY");
    app.add_flag("--proxy-protocol", c.proxyProtocol,
                 "Trusted proxies begin each connection with a PROXY header (v1 or v2)")
        ->envname("TEBRUN_PROXY_PROTOCOL");

    CLI::App* backup = app.add_subcommand(
        "backup", "Copy a SQLite database to OUT with SQLite's online backup: safe while a server runs on it");
    backup->add_option("--db", o.backupDb, "The database file to copy")->required()->type_name("FILE");
    backup->add_option("OUT", o.backupOut, "The copy (replaced if it exists)")->required()->type_name("OUT");
    app.require_subcommand(0, 1);

    parsed.outcome = cli::parse(app, args);
    if (parsed.outcome.exitCode) return parsed;
    o.backup = backup->parsed();
    auto refuse = [&](const std::string& why) {
        parsed.outcome.err = "tebrun-server: " + why + "\n";
        parsed.outcome.exitCode = 2;
        return parsed;
    };
    if (!s.texts.fitsOneFrame())
        return refuse(
            "--max-display-name and --max-message-text are too large: a full board of 100 messages must fit one "
            "65,536-byte frame");
    c.webRoot = webRootOption->count() ? webRoot : defaultWebRoot();
    o.listen = *splitHostPort(listen);
    if (!metricsListen.empty()) o.metricsListen = splitHostPort(metricsListen);
    s.passwordCost = passwordCost == "min" ? server::PasswordCost::minimal() : server::PasswordCost::interactive();
    return parsed;
}

}  // namespace serverapp
