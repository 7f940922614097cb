#pragma once
// The output: a resizable window, or in headless runs a 720 x 1280 surface drawn by SDL's
// software renderer (no display needed). Screenshots are PNG files of the current output.
#include <SDL.h>

#include <string>

namespace tebrun {

class Video {
public:
    Video() = default;
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Opens the output; on failure returns false and error() says why.
    bool open(bool headless, int width, int height);
    const std::string& error() const { return error_; }

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool headless() const { return surface_ != nullptr; }
    void outputSize(int& w, int& h) const;
    void present();
    bool savePng(const std::string& path);

private:
    SDL_Window* window_{nullptr};
    SDL_Surface* surface_{nullptr};
    SDL_Renderer* renderer_{nullptr};
    std::string error_;
};

}  // namespace tebrun
