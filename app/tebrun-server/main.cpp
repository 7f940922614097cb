// tebrun-server: the game-backend service as a process.

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "server/Server.hpp"
#include "server/log/Log.hpp"

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage: tebrun-server [--listen HOST:PORT] [--db PATH|postgresql://...] [--version-code N] "
        "[--version-message TEXT]\n"
        "                     [--threads N] [--starting-lives N] [--idle-timeout-ms N] [--password-cost "
        "interactive|min]\n"
        "                     [--max-requests-per-second N] [--request-burst N]\n"
        "                     [--max-connections N] [--max-connections-per-address N] [--sign-in-within-ms N]\n"
        "                     [--max-queued-bytes N] [--max-open-challenges N] [--max-invitations-per-player N]\n"
        "                     [--challenge-answer-ms N] [--duel-round-ms N] [--duel-gone-grace-ms N]\n"
        "                     [--hash-queue N] [--hash-queue-per-connection N] [--hash-queue-per-address N]\n"
        "                     [--hash-threads N] [--max-signups-per-address N]\n"
        "                     [--sessions-per-account N] [--max-display-name N] [--max-message-text N]\n"
        "                     [--min-password N]\n"
        "                     [--max-waiting-requests N] [--max-running-duels N] [--max-ended-challenges N]\n"
        "                     [--cluster] [--outbox-keep-ms N]\n"
        "                     [--web-root DIR] [--web-max-file-bytes N] [--web-max-open-files N] "
        "[--web-send-timeout-ms N]\n"
        "defaults: --listen 127.0.0.1:7350 --db tebrun-server.sqlite --threads 2\n"
        "          --web-root: BINDIR/web or BINDIR/../share/tebrun/web when it holds index.html "
        "(--web-root '': none)\n"
        "          --max-requests-per-second 5000 --request-burst 10000 (per connection; 0: no limit)\n");
}

// The limits an operator may set, each a whole number with its smallest value (0: no limit,
// where a limit can be off). Defaults are those of ServerConfig.
struct Limit {
    const char* name;
    long long min;
    void (*set)(server::ServerConfig&, long long);
};
const Limit kLimits[] = {
    {"--max-connections", 0, [](server::ServerConfig& c, long long v) { c.maxConnections = std::size_t(v); }},
    {"--max-connections-per-address", 0,
     [](server::ServerConfig& c, long long v) { c.maxConnectionsPerAddress = std::size_t(v); }},
    {"--sign-in-within-ms", 0,
     [](server::ServerConfig& c, long long v) { c.signInWithin = std::chrono::milliseconds(v); }},
    {"--max-queued-bytes", 65536, [](server::ServerConfig& c, long long v) { c.maxQueuedBytes = std::size_t(v); }},
    {"--max-open-challenges", 1,
     [](server::ServerConfig& c, long long v) { c.service.challengeLimits.openPerChallenger = std::size_t(v); }},
    {"--max-invitations-per-player", 1,
     [](server::ServerConfig& c, long long v) { c.service.challengeLimits.openPerInvited = std::size_t(v); }},
    {"--challenge-answer-ms", 1,
     [](server::ServerConfig& c, long long v) { c.service.challengeLimits.answerWithinMs = v; }},
    {"--duel-round-ms", 1, [](server::ServerConfig& c, long long v) { c.service.challengeLimits.roundWithinMs = v; }},
    {"--duel-gone-grace-ms", 0,
     [](server::ServerConfig& c, long long v) { c.service.challengeLimits.goneGraceMs = v; }},
    {"--hash-queue", 0, [](server::ServerConfig& c, long long v) { c.service.hashLimits.queued = std::size_t(v); }},
    {"--hash-queue-per-connection", 0,
     [](server::ServerConfig& c, long long v) { c.service.hashLimits.perConnection = std::size_t(v); }},
    {"--hash-queue-per-address", 0,
     [](server::ServerConfig& c, long long v) { c.service.hashLimits.perAddress = std::size_t(v); }},
    {"--hash-threads", 1, [](server::ServerConfig& c, long long v) { c.service.hashLimits.threads = int(v); }},
    {"--max-signups-per-address", 0,
     [](server::ServerConfig& c, long long v) { c.service.loginLimits.signupsPerAddress = int(v); }},
    {"--sessions-per-account", 0,
     [](server::ServerConfig& c, long long v) { c.service.sessionsPerAccount = std::size_t(v); }},
    {"--max-display-name", 1,
     [](server::ServerConfig& c, long long v) { c.service.texts.maxDisplayName = std::size_t(v); }},
    {"--min-password", 1, [](server::ServerConfig& c, long long v) { c.service.minPassword = std::size_t(v); }},
    {"--max-message-text", 1,
     [](server::ServerConfig& c, long long v) { c.service.texts.maxMessageText = std::size_t(v); }},
    {"--max-waiting-requests", 0, [](server::ServerConfig& c, long long v) { c.maxWaitingRequests = std::size_t(v); }},
    {"--max-running-duels", 1,
     [](server::ServerConfig& c, long long v) { c.service.challengeLimits.runningPerPlayer = std::size_t(v); }},
    {"--max-ended-challenges", 0,
     [](server::ServerConfig& c, long long v) { c.service.challengeLimits.maxEnded = std::size_t(v); }},
    {"--outbox-keep-ms", 1000, [](server::ServerConfig& c, long long v) { c.service.outboxKeepMs = v; }},
    // The network side: the web player's files.
    {"--web-max-file-bytes", 1, [](server::ServerConfig& c, long long v) { c.web.maxFileBytes = std::uint64_t(v); }},
    {"--web-max-open-files", 0, [](server::ServerConfig& c, long long v) { c.web.maxOpenFiles = std::size_t(v); }},
    {"--web-send-timeout-ms", 1000,
     [](server::ServerConfig& c, long long v) { c.web.sendWithin = std::chrono::milliseconds(v); }},
};
const Limit* limitNamed(std::string_view name) {
    for (const Limit& l : kLimits)
        if (name == l.name) return &l;
    return nullptr;
}

// The web build installed or copied next to the binary, when there is one.
std::string defaultWebRoot() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (const std::filesystem::path& dir : {exe.parent_path() / "web", exe.parent_path() / "../share/tebrun/web"})
        if (std::filesystem::is_regular_file(dir / "index.html", ec)) return dir.lexically_normal().string();
    return {};
}

bool parseInt(const char* text, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return errno == 0 && end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerConfig config;
    std::string listen = "127.0.0.1:7350";
    std::optional<std::string> webRoot;  // --web-root, or the default found next to the binary
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tebrun-server: %s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        long long n = 0;
        auto number = [&](const char* name) {
            const char* v = value();
            if (!parseInt(v, n)) {
                std::fprintf(stderr, "tebrun-server: %s wants a whole number, got \"%s\"\n", name, v);
                std::exit(2);
            }
            return n;
        };
        if (arg == "--listen") {
            listen = value();
        } else if (arg == "--db") {
            config.dbPath = value();
        } else if (arg == "--version-code") {
            config.service.versionCode = number("--version-code");
        } else if (arg == "--version-message") {
            config.service.versionMessage = value();
        } else if (arg == "--threads") {
            config.threads = static_cast<int>(number("--threads"));
        } else if (arg == "--starting-lives") {
            config.service.startingLives = number("--starting-lives");
        } else if (arg == "--idle-timeout-ms") {
            config.idleTimeout = std::chrono::milliseconds(number("--idle-timeout-ms"));
        } else if (arg == "--max-requests-per-second") {
            long long rate = number("--max-requests-per-second");
            if (rate < 0) {
                std::fprintf(stderr, "tebrun-server: --max-requests-per-second is 0 (no limit) or more\n");
                return 2;
            }
            config.maxRequestsPerSecond = static_cast<double>(rate);
        } else if (arg == "--request-burst") {
            long long burst = number("--request-burst");
            if (burst < 1) {
                std::fprintf(stderr, "tebrun-server: --request-burst is 1 or more\n");
                return 2;
            }
            config.requestBurst = static_cast<double>(burst);
        } else if (const Limit* limit = limitNamed(arg)) {
            const long long v = number(limit->name);
            if (v < limit->min) {
                std::fprintf(stderr, "tebrun-server: %s is %lld or more\n", limit->name, limit->min);
                return 2;
            }
            limit->set(config, v);
        } else if (arg == "--password-cost") {
            std::string_view v = value();
            if (v == "interactive") {
                config.service.passwordCost = server::PasswordCost::interactive();
            } else if (v == "min") {
                config.service.passwordCost = server::PasswordCost::minimal();
            } else {
                std::fprintf(stderr, "tebrun-server: --password-cost is interactive or min\n");
                return 2;
            }
        } else if (arg == "--web-root") {  // the network side: web files, TLS, proxies
            webRoot = value();
        } else if (arg == "--cluster") {
            config.service.cluster = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "tebrun-server: unknown option %s\n", argv[i]);
            usage();
            return 2;
        }
    }
    if (!config.service.texts.fitsOneFrame()) {
        std::fprintf(stderr,
                     "tebrun-server: --max-display-name and --max-message-text are too large: a full board of 100 "
                     "messages must fit one 65,536-byte frame\n");
        return 2;
    }
    config.webRoot = webRoot ? *webRoot : defaultWebRoot();
    auto colon = listen.rfind(':');
    long long port = 0;
    if (colon == std::string::npos || !parseInt(listen.c_str() + colon + 1, port) || port < 0 || port > 65535) {
        std::fprintf(stderr, "tebrun-server: --listen wants HOST:PORT, got \"%s\"\n", listen.c_str());
        return 2;
    }
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

    // Every connection is a descriptor: allow as many as the system lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Signals are taken by this thread alone: block them before any server thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    server::Server backend(config);
    auto bound = backend.start(host, static_cast<std::uint16_t>(port));
    if (!bound.ok()) {
        std::fprintf(stderr, "tebrun-server: %s\n", bound.error().message.c_str());
        return 1;
    }
    std::printf("tebrun-server listening on %s:%u\n", host.c_str(), static_cast<unsigned>(bound.value()));
    std::fflush(stdout);
    int sig = 0;
    sigwait(&signals, &sig);
    server::logLine("info", {{"what", "shutting down"}, {"signal", sig == SIGINT ? "SIGINT" : "SIGTERM"}});
    backend.stop();
    return 0;
}
