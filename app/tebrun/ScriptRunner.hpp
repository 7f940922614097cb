#pragma once
// Runs a player script (Script.hpp) against the running game, one command after another: each
// acts as a player would or checks what a player would see, and the first one that fails stops
// the run with a message naming the script's line.
#include <functional>
#include <string>
#include <vector>

#include "app/tebrun/Script.hpp"
#include "engine/Engine.hpp"

namespace tebrun {

class ScriptRunner {
public:
    // What the runner asks of the player: one fixed frame, a PNG of the current output, and the
    // labels of the current output whose text does not fit (SceneDrawer::labelFaults).
    struct Stage {
        std::function<void()> frame;
        std::function<bool(const std::string& path)> screenshot;
        std::function<std::vector<std::string>()> labelFaults;
        std::function<bool()> quitRequested;  // the game asked to quit: the run ends there
    };

    ScriptRunner(engine::Runtime& rt, const engine::MemoryLogSink& log, double frameSeconds, Stage stage)
        : rt_(rt), log_(log), frameSeconds_(frameSeconds), stage_(std::move(stage)) {}

    // Reads and runs the script; returns the process exit code (0: every command held).
    int run(const std::string& path);

private:
    bool execute(const Command& c);  // false: the run fails (message already printed)
    bool quitting() const { return stage_.quitRequested && stage_.quitRequested(); }
    // An object by path, or by a bare name that only one object has; nullptr (reported) if not.
    engine::GameObject* resolve(const Command& c, const std::string& name);
    engine::GameObject* resolveQuietly(const std::string& name);  // the same, nullptr unreported
    void dump(engine::GameObject& root);
    void fail(int line, const std::string& why);

    engine::Runtime& rt_;
    const engine::MemoryLogSink& log_;
    double frameSeconds_;
    Stage stage_;
    std::string path_;
};

}  // namespace tebrun
