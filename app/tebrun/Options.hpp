#pragma once
// Command-line flags of the desktop player.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/Cli.hpp"

namespace tebrun {

struct Options {
    std::string lang;                   // "tr", "en", "es"; empty: the system language decides
    std::string dataDir;                // persistent data folder; empty: the user's data folder
    std::string assetsDir;              // assets/ folder; empty: $TEBRUN_ASSETS or the source tree's
    std::string puzzlesDir;             // puzzle data (DIR/text/*.json, DIR/levels.json) instead of the assets'
    std::string puzzleUrl;              // http(s) address of the puzzle file every puzzle is read from
    bool stats{false};                  // print start, frame and memory figures at exit
    std::string server;                 // ws://HOST:PORT or wss://HOST[:PORT]; empty: the embedded server
    std::string caFile;                 // wss://: PEM file of the authorities to trust; empty: the system's
    bool headless{false};               // software rendering to a surface, no window, fixed frames
    bool realtime{false};               // headless frames keep to the wall clock (two players, one server)
    std::string script;                 // command file run frame by frame
    std::optional<std::uint64_t> seed;  // every random draw of the run is reproducible
    // --date YYYY-MM-DD: the game's and the embedded server's UTC clock stand at noon of that day
    // (days since 1970-01-01), so a run's daily puzzles are reproducible.
    std::optional<std::int64_t> day;
    std::string screenshot;         // PNG of the last frame, written at exit
    int frames{0};                  // headless without a script: frames to run before exit
    bool adverts{true};             // false: the house adverts have nothing to show, none between levels
    double advertLoadSeconds{1.0};  // real seconds a house advert takes to load
    int interstitialEvery{3};       // an interstitial after every N-th finished level; 0: never
    int width{450};                 // window size (the canvas is always 720 x 1280)
    int height{800};
};

struct ParseResult {
    Options options;
    cli::Outcome outcome;  // an exit code when there is nothing to run (help, version, a mistake)
};

ParseResult parseOptions(const std::vector<std::string>& args);

}  // namespace tebrun
