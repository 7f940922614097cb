/*
 * Registers a client's delivery with the runtime's message pump until the binding is destroyed,
 * routes its clock and log there, and derives owners from components.
 */
#include "platform/backend/EngineBinding.hpp"

#include <string>

namespace backend {

EngineBinding::EngineBinding(Client& client, engine::Runtime& runtime)
    : runtime_(runtime), pump_(runtime.addMessagePump([&client] { client.deliverPending(); })) {
    client.setRealClock([&runtime] { return runtime.realTime(); });
    client.setLog([&runtime](std::string_view line) { runtime.log(std::string("backend: ").append(line)); });
}

EngineBinding::~EngineBinding() { runtime_.removeMessagePump(pump_); }

Owner ownedBy(const engine::Component* component) {
    engine::ComponentId id = engine::ComponentId::of(component);
    // The id is captured by value, so the check never touches the component itself.
    return Owner(component, [id] { return !id.bound() || id.alive(); });
}

}  // namespace backend
