#pragma once
// A runtime with an in-memory log and a 0.01 s fixed-step driver, plus a component that
// records what happens to it in a shared trace.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.hpp"

namespace enginetest {

using Trace = std::vector<std::string>;

struct EngineFixture : ::testing::Test {
    Trace trace;  // first: the runtime's shutdown still writes to it
    engine::Runtime rt;
    engine::MemoryLogSink& logs{rt.setLogSink(std::make_unique<engine::MemoryLogSink>())};
    engine::TestDriver driver{rt, 0.01};
};

// Writes "<label>.<hook>" into the trace for every lifecycle hook.
class Recorder : public engine::Component {
public:
    Recorder() = default;
    Recorder(Trace* t, std::string l) : trace(t), label(std::move(l)) {}

    Trace* trace{nullptr};
    std::string label;
    int updates{0};

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        note("update");
    }
    void onDisable() override { note("onDisable"); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onDestroy() override { note("onDestroy"); }

    void note(const std::string& what) const {
        if (trace != nullptr) trace->push_back(label + "." + what);
    }
};

inline Recorder& addRecorder(engine::GameObject& obj, Trace& trace, std::string label) {
    return obj.addComponent<Recorder>(&trace, std::move(label));
}

inline int countOf(const Trace& trace, const std::string& entry) {
    int n = 0;
    for (const auto& t : trace)
        if (t == entry) ++n;
    return n;
}

}  // namespace enginetest
