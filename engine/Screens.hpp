#pragma once
// Screens by name and object templates.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.hpp"
#include "engine/Types.hpp"

namespace engine {

class Runtime;
class GameObject;

// Builds the objects of one screen into the runtime (roots via Runtime::createObject).
using ScreenBuilder = std::function<void(Runtime&)>;

class ScreenRegistry {
public:
    void add(std::string name, ScreenBuilder builder);  // replaces a builder of the same name
    [[nodiscard]] bool contains(std::string_view name) const { return find(name) != nullptr; }
    [[nodiscard]] const ScreenBuilder* find(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> names() const;

private:
    std::map<std::string, ScreenBuilder, std::less<>> builders_;
};

// An object template: a factory that builds a fresh object tree each time. The root object
// (named after the template) is created first; build() fills in components and children.
// All components of the new tree get awake() after the whole tree exists.
class Template {
public:
    using Build = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}

    // Under parent (nullptr: a root of the current screen) with rect.x, rect.y = position.
    ObjectRef instantiate(Runtime& runtime, GameObject* parent, Vec2 position) const;
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    std::string name_;
    Build build_;
};

}  // namespace engine
