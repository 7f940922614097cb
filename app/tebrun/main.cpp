// tebrun: the desktop player.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tebrun/Options.hpp"
#include "app/tebrun/Painter.hpp"
#include "app/tebrun/Script.hpp"
#include "app/tebrun/Video.hpp"

int main(int argc, char** argv) {
    using namespace tebrun;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tebrun: %s\n%s", parsed.error.c_str(), usage().c_str());
        return 2;
    }
    const Options& opt = parsed.options;
    if (opt.help) {
        std::printf("%s", usage().c_str());
        return 0;
    }
    if (opt.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tebrun: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    int rc = 0;
    {
    Video video;
    if (!video.open(opt.headless, opt.width, opt.height)) {
        std::fprintf(stderr, "tebrun: %s\n", video.error().c_str());
        return 1;
    }
    Painter painter(video.renderer(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    int w = 0, h = 0;
    video.outputSize(w, h);
    painter.setOutputSize(w, h);
    painter.beginFrame(Rgba{20, 20, 30, 255});
    painter.gradient(Rgba{40, 60, 140, 255}, Rgba{20, 25, 60, 255});
    painter.text("Tebrun", FRect{0, 500, 720, 200}, TextStyle{{255, 255, 255, 255}, 96, true});
    video.present();
    if (!opt.screenshot.empty() && !video.savePng(opt.screenshot)) {
        std::fprintf(stderr, "tebrun: %s\n", video.error().c_str());
        rc = 1;
    }
    }
    TTF_Quit();
    SDL_Quit();
    return rc;
}
