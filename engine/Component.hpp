#pragma once
// Base of every component. Game components derive from it, keep public fields and public
// operations without arguments, and override the lifecycle hooks they need:
//
//   awake()   once, when created: at the end of a screen or template build (so all of its
//             objects exist), otherwise inside addComponent; for an object inactive at that
//             time, when the object is first active in the hierarchy
//   onEnable()/onDisable()  each time the object becomes active / inactive in the hierarchy
//   start()   once, at frame step 4 before the component's first update
//   update()  every frame (step 5) while the object is active in the hierarchy
//   onApplicationPause(bool)  when the app is paused or resumed
//   onDestroy()  when its object is destroyed (only if awake ran)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Ref.hpp"
#include "engine/Routine.hpp"

namespace engine {

class GameObject;
class Runtime;
class Template;
struct Vec2;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onDestroy() {}

    // The object this component is attached to (an inert stand-in when detached).
    [[nodiscard]] GameObject& gameObject() const;
    // Its runtime (an inert fallback runtime when detached).
    [[nodiscard]] Runtime& runtime() const;
    [[nodiscard]] bool registered() const { return runtime_ != nullptr; }
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] bool awoken() const { return awoken_; }
    [[nodiscard]] bool destroyed() const { return destroyed_; }

    // Another component on the same object.
    template <class T>
    [[nodiscard]] Ref<T> getComponent() const;

    // Delayed call: runs this->op() after `seconds` of game time. Never cancelled; runs even
    // while the object is inactive; dropped if this component is destroyed first.
    template <class T>
    void invoke(void (T::*op)(), double seconds) {
        static_assert(std::is_base_of_v<Component, T>, "invoke takes an operation of a component");
        scheduleCall(static_cast<void (Component::*)()>(op), seconds);
    }
    // Same, for a callable (dropped with this component as well).
    void invoke(std::function<void()> fn, double seconds);

    // Routines owned by this component.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Awaitables, reachable unqualified inside member routines.
    static NextFrame nextFrame() { return {}; }
    static GameSeconds seconds(double s) { return {s}; }
    static RealSeconds realSeconds(double s) { return {s}; }
    static Fetch fetch(std::string url) { return {std::move(url), nullptr}; }

    // Finds see active objects only.
    [[nodiscard]] ObjectRef findWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<ObjectRef> findGameObjectsWithTag(std::string_view tag) const;
    [[nodiscard]] ObjectRef find(std::string_view nameOrPath) const;

    void destroy(ObjectRef obj) const;           // at the end of the frame
    void destroyImmediate(ObjectRef obj) const;  // now
    void dontDestroyOnLoad(ObjectRef obj) const;
    void loadScreen(const std::string& name) const;  // at the frame boundary
    ObjectRef instantiate(const Template& tmpl, ObjectRef parent, Vec2 position) const;

    [[nodiscard]] double deltaTime() const;  // game seconds of this frame
    [[nodiscard]] double time() const;       // game seconds since start
    void log(std::string_view line) const;
    void logWarning(std::string_view line) const;
    void logError(std::string_view line) const;

private:
    friend class Runtime;
    friend class GameObject;
    friend struct ComponentId;

    void scheduleCall(void (Component::*op)(), double seconds);

    Runtime* runtime_{nullptr};
    GameObject* object_{nullptr};
    std::uint32_t slot_{0};
    std::uint32_t gen_{0};
    std::uint32_t updateIndex_{0};
    std::uint32_t routineCount_{0};
    bool awoken_{false};
    bool enabledCalled_{false};  // onEnable delivered and not yet matched by onDisable
    bool started_{false};
    bool destroyed_{false};
};

}  // namespace engine

// getComponent<T>() needs the complete GameObject.
#include "engine/GameObject.hpp"
