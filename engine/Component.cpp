#include "engine/Component.hpp"

#include "engine/Runtime.hpp"

namespace engine {

GameObject& Component::gameObject() const { return object_ != nullptr ? *object_ : *detail::standInObject(); }

Runtime& Component::runtime() const { return runtime_ != nullptr ? *runtime_ : Runtime::inert(); }

void Component::scheduleCall(void (Component::*op)(), double seconds) {
    // One of the two callables is set per call: here the member pointer, with an empty
    // std::function, while invoke() below passes a null pointer and the function.
    runtime().scheduleCall(*this, op, nullptr, seconds);
}

void Component::invoke(std::function<void()> fn, double seconds) {
    runtime().scheduleCall(*this, nullptr, std::move(fn), seconds);
}

RoutineHandle Component::startRoutine(Routine routine) { return runtime().startRoutine(std::move(routine), this); }
void Component::stopRoutine(RoutineHandle handle) { runtime().stopRoutine(handle); }
void Component::stopAllRoutines() { runtime().stopAllRoutines(*this); }

ObjectRef Component::findWithTag(std::string_view tag) const { return runtime().findWithTag(tag); }
std::vector<ObjectRef> Component::findGameObjectsWithTag(std::string_view tag) const {
    return runtime().findGameObjectsWithTag(tag);
}
ObjectRef Component::find(std::string_view nameOrPath) const { return runtime().find(nameOrPath); }

void Component::destroy(ObjectRef obj) const { runtime().destroy(obj); }
void Component::destroyImmediate(ObjectRef obj) const { runtime().destroyImmediate(obj); }
void Component::dontDestroyOnLoad(ObjectRef obj) const { runtime().dontDestroyOnLoad(obj); }
void Component::loadScreen(const std::string& name) const { runtime().loadScreen(name); }
ObjectRef Component::instantiate(const Template& tmpl, ObjectRef parent, Vec2 position) const {
    return runtime().instantiate(tmpl, parent.get(), position);
}

double Component::deltaTime() const { return runtime().deltaTime(); }
double Component::time() const { return runtime().time(); }
void Component::log(std::string_view line) const { runtime().log(line); }
void Component::logWarning(std::string_view line) const { runtime().logWarning(line); }
void Component::logError(std::string_view line) const { runtime().logError(line); }

}  // namespace engine
