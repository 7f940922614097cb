#pragma once
// The desktop player: the runtime with the game's screens, driven by SDL. It sets everything up,
// then runs the window's loop on the wall clock, or headless fixed frames of kFixedFrame seconds
// (so a run with the same flags, script and seed draws the same frames), alone or under a
// script. Input (Input.hpp), sound (AudioSync.hpp) and scripts (ScriptRunner.hpp) are its parts.
#include <cstdint>
#include <memory>
#include <string>

#include "app/scene/AudioSync.hpp"
#include "app/scene/SceneDrawer.hpp"
#include "app/tebrun/Audio.hpp"
#include "app/tebrun/Input.hpp"
#include "app/tebrun/Options.hpp"
#include "app/tebrun/Painter.hpp"
#include "app/tebrun/Video.hpp"
#include "engine/Engine.hpp"
#include "game/screens/Screens.hpp"
#include "platform/backend/Client.hpp"
#include "platform/backend/EngineBinding.hpp"
#include "server/Server.hpp"

namespace tebrun {

struct Figures {
    double startToFirstFrameMs{0};
    std::uint64_t frames{0};
    double cpuTotalMs{0};
    double cpuMaxMs{0};
    std::vector<double> cpuMs;  // per frame, when measuring
    long rssMaxKiB{0};
    double realtimeLagMaxMs{0};  // --realtime: how far game time fell behind the wall clock at most
};

class Player {
public:
    static constexpr double kFixedFrame = 0.02;

    explicit Player(Options options);
    ~Player();

    // Returns the process exit code.
    int run();

private:
    bool setUp();
    void runWindow();
    void windowEvent(const SDL_Event& e, bool& quit);  // the events Input leaves
    int runScript();
    void step(double dt);  // one runtime frame, audio, and (when asked) drawing
    void render();
    bool screenshot(const std::string& path);

    bool connectBackend(screens::Config& config);

    Options opt_;
    // The backend: an embedded server unless --server names one, and the client to it. Declared
    // before the runtime so they outlive it (the destructor tears down in the safe order).
    std::unique_ptr<server::Server> server_;
    std::shared_ptr<backend::Client> client_;
    std::unique_ptr<backend::EngineBinding> binding_;
    std::string assets_;
    std::string dataDir_;
    std::unique_ptr<engine::Runtime> rt_;
    engine::MemoryLogSink* log_{nullptr};
    engine::RecordingAppControl* app_{nullptr};
    Video video_;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<SceneDrawer> drawer_;
    Audio audio_;
    AudioSync audioSync_{audio_};
    std::unique_ptr<Input> input_;
    bool renderEveryFrame_{false};
    bool drawnSinceStep_{false};
    Figures figures_;
    std::int64_t startNs_{0};
    std::int64_t paceNs_{0};  // --realtime: when the next headless frame is due (monotonic ns)
    bool quitting_{false};    // the window was closed; waiting for the offline report's answer
    std::uint64_t quitDeadline_{0};
    std::string firstScreen_;
};

}  // namespace tebrun
