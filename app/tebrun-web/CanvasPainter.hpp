#pragma once
// The web player's drawing backend: paints the recorded scene on the page's 2D canvas and
// measures text with the canvas's measureText in the DejaVu fonts the page loads before the
// first frame. A frame whose commands are those of the last one is not painted again (the
// canvas keeps its pixels).
#include <string>
#include <unordered_map>
#include <vector>

#include "app/scene/ScenePainter.hpp"

namespace tebrun {

class CanvasPainter : public ScenePainter {
public:
    CanvasPainter();
    void endFrame() override;
    // Frames painted so far, and frames skipped as unchanged.
    std::uint64_t painted() const { return painted_; }

protected:
    bool measure(const std::string& text, int px, bool bold, int& w, int& h) override;
    int lineSkip(int px, bool bold) override;
    void outputChanged() override;

private:
    void drawText(const DrawCmd& c);
    std::vector<DrawCmd> prev_;
    bool havePrev_{false};
    std::uint64_t painted_{0};
    std::unordered_map<std::string, int> widths_;  // "px|b|text" -> width in pixels
};

}  // namespace tebrun
