// tebrun: the desktop player.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/tebrun/Options.hpp"
#include "app/tebrun/Player.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tebrun::ParseResult parsed = tebrun::parseOptions(args);
    std::fputs(parsed.outcome.out.c_str(), stdout);
    std::fputs(parsed.outcome.err.c_str(), stderr);
    if (parsed.outcome.exitCode) return *parsed.outcome.exitCode;
    int rc = 0;
    {
        tebrun::Player player(parsed.options);
        rc = player.run();
    }
    TTF_Quit();
    SDL_Quit();
    return rc;
}
