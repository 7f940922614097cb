// tebrun: the desktop player.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/tebrun/Options.hpp"
#include "app/tebrun/Player.hpp"

// Reads the options and runs the player, whose result becomes the exit code; unreadable options
// give 2, help gives 0. The inner block destroys the player before SDL_ttf and SDL shut down, so
// its destructor can still use them.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tebrun::ParseResult parsed = tebrun::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tebrun: %s\n%s", parsed.error.c_str(), tebrun::usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s", tebrun::usage().c_str());
        return 0;
    }
    int rc = 0;
    {
        tebrun::Player player(parsed.options);
        rc = player.run();
    }
    TTF_Quit();
    SDL_Quit();
    return rc;
}
