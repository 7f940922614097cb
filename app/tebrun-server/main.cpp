// tebrun-server: the game-backend service as a process, and its `backup` command.

#include <sys/resource.h>
#include <systemd/sd-daemon.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/tebrun-server/Options.hpp"
#include "server/Server.hpp"
#include "server/log/Log.hpp"
#include "server/storage/Database.hpp"

namespace {

int backup(const serverapp::ServerOptions& o) {
    auto copied = server::backupDatabase(o.backupDb, o.backupOut);
    if (!copied) {
        std::fprintf(stderr, "tebrun-server: backup failed: %s\n", copied.error().c_str());
        return 1;
    }
    std::printf("tebrun-server: %s backed up to %s\n", o.backupDb.c_str(), o.backupOut.c_str());
    return 0;
}

const char* signalName(int sig) { return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP"; }

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    serverapp::ParsedServerOptions parsed = serverapp::parseServerOptions(args);
    std::fputs(parsed.outcome.out.c_str(), stdout);
    std::fputs(parsed.outcome.err.c_str(), stderr);
    if (parsed.outcome.exitCode) return *parsed.outcome.exitCode;
    serverapp::ServerOptions& o = parsed.options;
    if (o.backup) return backup(o);
    server::setLogLevel(o.logLevel);
    if (o.metricsListen) o.config.metricsListen.emplace(o.metricsListen->host, o.metricsListen->port);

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
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    server::Server backend(o.config);
    auto bound = backend.start(o.listen.host, o.listen.port);
    if (!bound.ok()) {
        std::fprintf(stderr, "tebrun-server: %s\n", bound.error().message.c_str());
        return 1;
    }
    std::printf("tebrun-server listening on %s:%u\n", o.listen.host.c_str(), static_cast<unsigned>(bound.value()));
    if (o.metricsListen)
        std::printf("tebrun-server metrics on %s:%u\n", o.metricsListen->host.c_str(),
                    static_cast<unsigned>(backend.metricsPort()));
    std::fflush(stdout);
    sd_notify(0, "READY=1");  // under systemd (Type=notify); nothing otherwise
    for (;;) {
        int sig = 0;
        sigwait(&signals, &sig);
        if (sig != SIGHUP) {
            server::logLine("info", {{"what", "shutting down"}, {"signal", signalName(sig)}});
            break;
        }
        // A reload reads the settings again (the environment and the --config file may have
        // changed) and applies what can change while running; the rest waits for a restart.
        serverapp::ParsedServerOptions again = serverapp::parseServerOptions(args);
        if (again.outcome.exitCode) {
            server::logLine("error", {{"what", "reload refused"}, {"why", again.outcome.err.substr(0, 400)}});
            continue;
        }
        server::setLogLevel(again.options.logLevel);
        (void)backend.reload();  // the TLS certificate and key; a broken one is logged and the old one stays
        server::logLine("info", {{"what", "reloaded"}, {"logLevel", again.options.logLevel}});
    }
    sd_notify(0, "STOPPING=1");
    backend.stop();
    return 0;
}
