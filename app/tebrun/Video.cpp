/*
 * Sets up SDL drawing on either a window or an off-screen surface, and saves the current picture
 * as a PNG. open() comes first, and surface_ being set is what later tells the other methods that
 * the run is headless. A step that fails leaves its reason in error_ and returns false.
 */
#include "app/tebrun/Video.hpp"

#include <SDL_image.h>

#include "app/tebrun/Painter.hpp"

namespace tebrun {

// The renderer draws into the surface or the window, so it goes first. The null checks cover an
// open() that was never called or stopped half way.
Video::~Video() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Video::open(bool headless, int width, int height) {
    if (headless) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(kCanvasW), int(kCanvasH), 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            error_ = std::string("cannot create the headless surface: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error_ = std::string("cannot create the software renderer: ") + SDL_GetError();
            return false;
        }
        return true;
    }
    window_ = SDL_CreateWindow("Tebrun", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a usable accelerated renderer the window still opens, drawn in software.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

void Video::outputSize(int& w, int& h) const {
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
        return;
    }
    // On a high-DPI display the output can have more pixels than the window size says, so the
    // renderer is asked first.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
}

void Video::present() {
    if (!surface_) SDL_RenderPresent(renderer_);
}

bool Video::savePng(const std::string& path) {
    int w = 0, h = 0;
    outputSize(w, h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        error_ = std::string("cannot make a screenshot surface: ") + SDL_GetError();
        return false;
    }
    bool ok = true;
    if (surface_) {
        ok = SDL_BlitSurface(surface_, nullptr, shot, nullptr) == 0;
    } else {
        // SDL counts the back buffer as invalid after a present, so in a window the picture has to
        // be taken before present().
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    }
    if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
        error_ = "cannot write " + path + ": " + IMG_GetError();
        ok = false;
    } else if (!ok) {
        error_ = std::string("cannot read the frame: ") + SDL_GetError();
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace tebrun
