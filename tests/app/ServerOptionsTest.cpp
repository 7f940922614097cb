// tebrun-server's command line: every setting from its flag, its TEBRUN_* variable or the config
// file, in that order, and what is refused.

#include "app/tebrun-server/Options.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/TempDir.hpp"

namespace {

using serverapp::parseServerOptions;

// Sets environment variables for one test and takes them away after it.
class Environment {
public:
    void set(const std::string& name, const std::string& value) {
        setenv(name.c_str(), value.c_str(), 1);
        names_.push_back(name);
    }
    ~Environment() {
        for (const auto& n : names_) unsetenv(n.c_str());
    }

private:
    std::vector<std::string> names_;
};

TEST(ServerOptions, DefaultsAreTheServiceDefaults) {
    const auto p = parseServerOptions({});
    ASSERT_FALSE(p.outcome.exitCode) << p.outcome.err;
    const server::ServerConfig defaults;
    EXPECT_EQ(p.options.listen.host, "127.0.0.1");
    EXPECT_EQ(p.options.listen.port, 7350);
    EXPECT_EQ(p.options.config.dbPath, "tebrun-server.sqlite");
    EXPECT_EQ(p.options.config.threads, defaults.threads);
    EXPECT_EQ(p.options.config.maxConnections, defaults.maxConnections);
    EXPECT_EQ(p.options.config.service.hashLimits.threads, defaults.service.hashLimits.threads);
    EXPECT_EQ(p.options.config.service.passwordCost.opsLimit, server::PasswordCost::interactive().opsLimit);
    EXPECT_EQ(p.options.logLevel, "info");
    EXPECT_FALSE(p.options.metricsListen);
    EXPECT_FALSE(p.options.backup);
}

TEST(ServerOptions, ReadsEachFormOfAValue) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<bool(const serverapp::ServerOptions&)> holds;
    } cases[] = {
        {"--x v", {"--threads", "3"}, [](auto& o) { return o.config.threads == 3; }},
        {"--x=v", {"--threads=3"}, [](auto& o) { return o.config.threads == 3; }},
        {"the last one wins", {"--threads=3", "--threads", "4"}, [](auto& o) { return o.config.threads == 4; }},
        {"localhost:0",
         {"--listen=localhost:0"},
         [](auto& o) { return o.listen.host == "localhost" && o.listen.port == 0; }},
        {"IPv6 in brackets",
         {"--listen", "[::1]:7351"},
         [](auto& o) { return o.listen.host == "::1" && o.listen.port == 7351; }},
        {"milliseconds",
         {"--idle-timeout-ms", "1500"},
         [](auto& o) { return o.config.idleTimeout == std::chrono::milliseconds(1500); }},
        {"a rate as a whole number",
         {"--max-requests-per-second", "0"},
         [](auto& o) { return o.config.maxRequestsPerSecond == 0.0; }},
        {"a flag", {"--cluster"}, [](auto& o) { return o.config.service.cluster; }},
        {"the cheap cost",
         {"--password-cost", "min"},
         [](auto& o) { return o.config.service.passwordCost.opsLimit == server::PasswordCost::minimal().opsLimit; }},
        {"a metrics listener",
         {"--metrics-listen", "127.0.0.1:0"},
         [](auto& o) { return o.metricsListen && o.metricsListen->port == 0; }},
        {"the log level", {"--log-level=warn"}, [](auto& o) { return o.logLevel == "warn"; }},
        {"a limit at its smallest",
         {"--max-queued-bytes", "65536"},
         [](auto& o) { return o.config.maxQueuedBytes == 65536; }},
        {"backup",
         {"backup", "--db", "live.sqlite", "out.sqlite"},
         [](auto& o) { return o.backup && o.backupDb == "live.sqlite" && o.backupOut == "out.sqlite"; }},
    };
    for (const auto& c : cases) {
        const auto p = parseServerOptions(c.args);
        ASSERT_FALSE(p.outcome.exitCode) << c.name << "\n" << p.outcome.err;
        EXPECT_TRUE(c.holds(p.options)) << c.name;
    }
}

TEST(ServerOptions, RefusesOutOfRangeAndUnknownWithExit2AndTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--threads", "-1"}, "--threads: Value -1 not in range 1 to 256"},
        {{"--threads=0"}, "--threads: Value 0 not in range 1 to 256"},
        {{"--threads", "two"}, "--threads"},
        {{"--max-queued-bytes", "100"}, "--max-queued-bytes: Value 100 not in range"},
        {{"--max-connections", "-5"}, "--max-connections: Value -5 not in range"},
        {{"--listen", "7350"}, "--listen: wants HOST:PORT"},
        {{"--listen", "h:70000"}, "--listen: wants HOST:PORT"},
        {{"--listen", "::1:7350"}, "--listen: wants HOST:PORT"},
        {{"--password-cost", "fast"}, "--password-cost"},
        {{"--log-level", "loud"}, "--log-level"},
        {{"--min-password", "0"}, "--min-password: Value 0 not in range"},
        {{"--web-send-timeout-ms", "10"}, "--web-send-timeout-ms: Value 10 not in range"},
        {{"--max-display-name", "10000"}, "a full board of 100 messages must fit one 65,536-byte frame"},
        {{"--bogus"}, "The following argument was not expected: --bogus"},
        {{"backup", "out.sqlite"}, "--db is required"},
    };
    for (const auto& c : cases) {
        const auto p = parseServerOptions(c.args);
        EXPECT_EQ(p.outcome.exitCode, 2) << c.args[0];
        EXPECT_NE(p.outcome.err.find(c.error), std::string::npos) << p.outcome.err;
        EXPECT_EQ(p.outcome.out, "");
    }
    EXPECT_NE(parseServerOptions({"--bogus"}).outcome.err.find("Usage: tebrun-server"), std::string::npos);
}

TEST(ServerOptions, FlagWinsOverEnvironmentOverFileOverDefault) {
    support::TempDir dir;
    const std::string file = dir.file("server.toml");
    std::ofstream(file) << "# the operator's settings\n"
                           "threads = 3\n"
                           "max-connections = 100\n"
                           "log-level = \"warn\"\n"
                           "db = \"/var/lib/tebrun/server.sqlite\"\n";
    Environment env;
    env.set("TEBRUN_THREADS", "4");
    env.set("TEBRUN_MAX_CONNECTIONS_PER_ADDRESS", "8");
    env.set("TEBRUN_LOG_LEVEL", "error");

    const auto p = parseServerOptions({"--config", file, "--threads", "5"});
    ASSERT_FALSE(p.outcome.exitCode) << p.outcome.err;
    EXPECT_EQ(p.options.config.threads, 5);                               // flag over environment and file
    EXPECT_EQ(p.options.logLevel, "error");                               // environment over file
    EXPECT_EQ(p.options.config.maxConnectionsPerAddress, 8u);             // environment alone
    EXPECT_EQ(p.options.config.maxConnections, 100u);                     // file alone
    EXPECT_EQ(p.options.config.dbPath, "/var/lib/tebrun/server.sqlite");  // file alone
    EXPECT_EQ(p.options.config.maxWaitingRequests, server::ServerConfig{}.maxWaitingRequests);  // default

    const auto fromEnv = parseServerOptions({"--config", file});
    EXPECT_EQ(fromEnv.options.config.threads, 4);
    unsetenv("TEBRUN_THREADS");
    const auto fromFile = parseServerOptions({"--config", file});
    EXPECT_EQ(fromFile.options.config.threads, 3);
    // The file named by the environment instead of a flag.
    env.set("TEBRUN_CONFIG", file);
    EXPECT_EQ(parseServerOptions({}).options.config.maxConnections, 100u);
}

TEST(ServerOptions, AConfigFileItCannotUseIsRefused) {
    support::TempDir dir;
    const std::string unknown = dir.file("unknown.ini");
    std::ofstream(unknown) << "max-conections = 100\n";  // misspelt
    const std::string outOfRange = dir.file("range.ini");
    std::ofstream(outOfRange) << "threads = -1\n";
    for (const auto& [args, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--config", unknown}, "max-conections"},
             {{"--config", outOfRange}, "--threads: Value -1 not in range"},
             {{"--config", dir.file("missing.toml")}, "missing.toml"},
         }) {
        const auto p = parseServerOptions(args);
        EXPECT_EQ(p.outcome.exitCode, 2) << args[1];
        EXPECT_NE(p.outcome.err.find(error), std::string::npos) << p.outcome.err;
    }
}

TEST(ServerOptions, HelpStatesDefaultsAndPrecedence) {
    const auto p = parseServerOptions({"--help"});
    EXPECT_EQ(p.outcome.exitCode, 0);
    EXPECT_EQ(p.outcome.err, "");
    const std::string& help = p.outcome.out;
    EXPECT_NE(help.find("--max-connections N:INT in [0 - 2147483647]=10000"), std::string::npos) << help;
    EXPECT_NE(help.find("TEBRUN_MAX_CONNECTIONS"), std::string::npos);
    EXPECT_NE(help.find("first to last: its flag, its environment variable"), std::string::npos);
    EXPECT_NE(help.find("backup"), std::string::npos);
    const auto v = parseServerOptions({"--version"});
    EXPECT_EQ(v.outcome.exitCode, 0);
    EXPECT_EQ(v.outcome.out.rfind("tebrun-server ", 0), 0u) << v.outcome.out;
}

}  // namespace
