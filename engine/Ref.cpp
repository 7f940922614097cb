/*
 * Builds handles by recording the target's slot and generation along with the runtime's shared
 * table, so liveness can be checked without touching the target. Dereferencing an empty object
 * handle logs a warning and lands on one shared, detached object.
 */
#include "engine/Ref.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"

namespace engine {

namespace detail {

void reportEmptyRef(bool& warned, const char* mangledType) {
    if (warned) return;
    warned = true;
    int status = 0;
    char* readable = abi::__cxa_demangle(mangledType, nullptr, nullptr, &status);
    // Copied into a string before the free below, because __cxa_demangle returns a malloc'ed
    // buffer; if demangling fails, the name is printed as given.
    const std::string type = (status == 0 && readable != nullptr) ? readable : mangledType;
    std::free(readable);
    if (Runtime* rt = Runtime::current()) rt->logWarning("empty reference to " + type + " used; ignored");
}

GameObject* standInObject() {
    static GameObject instance;
    return &instance;
}

}  // namespace detail

ComponentId ComponentId::of(const Component* c) {
    if (c == nullptr || c->runtime_ == nullptr || c->destroyed_) return {};
    return {c->runtime_->componentTable_, c->slot_, c->gen_};
}

ObjectRef::ObjectRef(GameObject* obj) {
    // Returning early leaves the members at their defaults, so get() gives nullptr.
    if (obj == nullptr || obj->runtime_ == nullptr || obj->destroyed_) return;
    ptr_ = obj;
    table_ = obj->runtime_->objectTable_;
    index_ = obj->slot_;
    gen_ = obj->gen_;
}

GameObject* ObjectRef::operator->() const {
    if (GameObject* o = get()) return o;
    detail::reportEmptyRef(warned_, "GameObject");
    return detail::standInObject();
}

}  // namespace engine
