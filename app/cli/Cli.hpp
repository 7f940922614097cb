#pragma once
// One command-line look for every executable, on CLI11: `--help` (every option with its
// default) and `--version` on standard output with exit 0, `--x=v` as well as `--x v`, the last
// of a repeated option wins, and a bad option exits 2 with the message and the usage on standard
// error. Options that name an environment variable (`->envname("TEBRUN_...")`) read it when the
// command line does not set them, and before the `--config` file does: flag > environment >
// file > default.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace cli {

// "tebrun-server 0.1.0 (commit 1a2b3c4d5e6f)"
std::string versionLine(const std::string& program);

// The shared settings; call before adding options.
void prepare(CLI::App& app);

// A `--config FILE` option (TOML or INI: `name = value`, the option's long name without its
// dashes; a key no option has is refused) read after the command line and the environment.
CLI::Option* addConfigFile(CLI::App& app, const std::string& envName);

// The environment variable of each option: TEBRUN_ and the long name in capitals, `-` as `_`
// (`--max-connections` -> TEBRUN_MAX_CONNECTIONS).
std::string environmentName(const std::string& longName);

struct Outcome {
    std::optional<int> exitCode;  // none: the options were understood, go on
    std::string out;              // for standard output (help, version)
    std::string err;              // for standard error (what was wrong, then the usage)
};

// Parses `args` (without the program's name).
Outcome parse(CLI::App& app, std::vector<std::string> args);
// The same for main(): prints what there is to print and returns the exit code, if any.
std::optional<int> parse(CLI::App& app, int argc, const char* const* argv);
// A mistake found after parsing: `why` and the usage on standard error; returns 2.
int refuse(const CLI::App& app, const std::string& why);

}  // namespace cli
