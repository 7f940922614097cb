#pragma once
// The command line of tebrun-server: every setting of the service, each also read from its
// TEBRUN_* environment variable and from the --config file (flag > environment > file > default),
// and the `backup` command.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/Cli.hpp"
#include "server/Server.hpp"

namespace serverapp {

struct Endpoint {
    std::string host;  // a name, an IPv4 address or an IPv6 one (without its brackets)
    std::uint16_t port = 0;
};
// "HOST:PORT", "[::1]:PORT"; port 0 is any free port.
std::optional<Endpoint> splitHostPort(const std::string& text);

struct ServerOptions {
    server::ServerConfig config;
    Endpoint listen{"127.0.0.1", 7350};
    std::optional<Endpoint> metricsListen;  // /metrics on a listener of its own
    std::string logLevel = "info";
    // `tebrun-server backup --db FILE OUT`
    bool backup = false;
    std::string backupDb;
    std::string backupOut;
};

struct ParsedServerOptions {
    ServerOptions options;
    cli::Outcome outcome;  // an exit code when there is nothing to run (help, version, a mistake)
};

ParsedServerOptions parseServerOptions(const std::vector<std::string>& args);

}  // namespace serverapp
