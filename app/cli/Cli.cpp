#include "app/cli/Cli.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "tebrun/BuildInfo.hpp"

namespace cli {

std::string versionLine(const std::string& program) {
    return program + " " + buildinfo::kVersion + " (commit " + buildinfo::kCommit + ")";
}

std::string environmentName(const std::string& longName) {
    std::string name = "TEBRUN_";
    for (char c : longName)
        name.push_back(c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return name;
}

void prepare(CLI::App& app) {
    app.set_version_flag("--version", versionLine(app.get_name()), "Print the version and the commit, then exit");
    app.option_defaults()->always_capture_default()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(36);
    // CLI11 reads the config file before the environment, so that the file would win. The
    // environment goes in first instead, as if given before the command line's own options
    // (which come later and so win): an option set either way is no longer empty when the file
    // is read, and the file fills only what neither set.
    app.preparse_callback([&app](std::size_t) {
        for (CLI::Option* option : app.get_options()) {
            const std::string& name = option->get_envname();
            if (name.empty()) continue;
            const char* value = std::getenv(name.c_str());
            if (value && *value) option->add_result(std::string(value));
        }
    });
}

CLI::Option* addConfigFile(CLI::App& app, const std::string& envName) {
    CLI::Option* option = app.set_config("--config", "", "Read settings from FILE (TOML or INI: name = value)");
    option->type_name("FILE")->envname(envName);
    app.allow_config_extras(false);  // a misspelt setting is an error, not silently a default
    return option;
}

Outcome parse(CLI::App& app, std::vector<std::string> args) {
    Outcome outcome;
    std::reverse(args.begin(), args.end());  // CLI11 takes its arguments last first
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        outcome.out = app.help();
        outcome.exitCode = 0;
    } catch (const CLI::CallForAllHelp&) {
        outcome.out = app.help("", CLI::AppFormatMode::All);
        outcome.exitCode = 0;
    } catch (const CLI::CallForVersion& e) {
        outcome.out = std::string(e.what()) + "\n";
        outcome.exitCode = 0;
    } catch (const CLI::ParseError& e) {
        // The usage of the command the mistake was made in (a subcommand's own, if one was named).
        const CLI::App* where = &app;
        for (const CLI::App* sub : app.get_subcommands()) where = sub;
        outcome.err = app.get_name() + ": " + e.what() + "\n" + where->help();
        outcome.exitCode = 2;
    }
    return outcome;
}

std::optional<int> parse(CLI::App& app, int argc, const char* const* argv) {
    Outcome outcome = parse(app, std::vector<std::string>(argv + 1, argv + argc));
    std::fputs(outcome.out.c_str(), stdout);
    std::fputs(outcome.err.c_str(), stderr);
    return outcome.exitCode;
}

int refuse(const CLI::App& app, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n%s", app.get_name().c_str(), why.c_str(), app.help().c_str());
    return 2;
}

}  // namespace cli
