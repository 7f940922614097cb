#pragma once
// Ties a backend client to the engine: its replies and messages are delivered at frame step 2,
// its time-outs run on the runtime's real clock (a time scale of 0 does not stop them), and its
// log lines go to the runtime's log. The binding must not outlive the runtime or the client.

#include "platform/backend/Client.hpp"

#include "engine/Component.hpp"
#include "engine/Runtime.hpp"

namespace backend {

class EngineBinding {
public:
    EngineBinding(Client& client, engine::Runtime& runtime);
    ~EngineBinding();
    EngineBinding(const EngineBinding&) = delete;
    EngineBinding& operator=(const EngineBinding&) = delete;

private:
    engine::Runtime& runtime_;
    engine::PumpToken pump_;
};

// The owner for handlers and listeners registered by a component: they are dropped once the
// component is destroyed. A component not (yet) in a runtime counts as alive.
Owner ownedBy(const engine::Component* component);

}  // namespace backend
