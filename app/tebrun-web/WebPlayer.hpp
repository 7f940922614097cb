#pragma once
// The web player: the runtime with the game's screens, driven by the browser. The page
// (index.js) mounts the save folder, loads the fonts and hands over pointer, key and text
// events; the player steps one runtime frame per animation frame and draws it on the canvas.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scene/AudioSync.hpp"
#include "app/scene/PointerInput.hpp"
#include "app/scene/SceneDrawer.hpp"
#include "app/tebrun-web/CanvasPainter.hpp"
#include "app/tebrun-web/WebSound.hpp"
#include "engine/Engine.hpp"
#include "game/screens/Screens.hpp"
#include "platform/backend/Client.hpp"
#include "platform/backend/EngineBinding.hpp"

namespace tebrun {

class WebPlayer {
public:
    static constexpr const char* kAssets = "/assets";
    // The page mounts the browser's storage at /tebrun: save files in data/, the key in config/.
    static constexpr const char* kDataDir = "/tebrun/data";
    static constexpr const char* kConfigDir = "/tebrun/config";

    WebPlayer();
    ~WebPlayer();
    WebPlayer(const WebPlayer&) = delete;
    WebPlayer& operator=(const WebPlayer&) = delete;

    bool setUp();
    void frame();  // one animation frame

    // kind: 0 down, 1 move, 2 up, 3 the pointer left; positions in canvas pixels.
    void pointer(int kind, int x, int y);
    // A key by the name the keyboard play knows (KeyboardPlay.hpp); while a field is edited
    // Backspace, Enter, Escape and Tab act on the edit. True when the key was used.
    bool key(const std::string& name);
    void typed(const std::string& text);
    void setHidden(bool hidden);
    void pageClosing();

    // The test hook's questions (index.js documents them).
    bool rect(const std::string& path, PixelRect& out) const;
    std::optional<std::string> text(const std::string& path) const;
    std::optional<bool> active(const std::string& path) const;
    std::string dump() const;
    std::string screen() const;
    std::vector<std::string> labelFaults() const;
    std::string figures() const;  // JSON: frames, frames painted, mean script time per frame

private:
    void render();

    // The backend client before the runtime, so it outlives it.
    std::shared_ptr<backend::Client> client_;
    std::unique_ptr<backend::EngineBinding> binding_;
    std::unique_ptr<engine::Runtime> rt_;
    engine::MemoryLogSink* log_{nullptr};
    engine::RecordingAppControl* app_{nullptr};
    CanvasPainter painter_;
    std::unique_ptr<SceneDrawer> drawer_;
    std::unique_ptr<PointerInput> input_;
    WebSound sound_;
    AudioSync audioSync_{sound_};
    double lastNow_{0};
    bool ready_{false};
    bool quitShown_{false};
    std::uint64_t frames_{0};
    double frameMsTotal_{0};
};

}  // namespace tebrun
