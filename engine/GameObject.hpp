#pragma once
// An object of a screen: name, tag, active flag, parent and children, a layout rectangle and
// the components attached to it. Objects are created by a Runtime (createObject, createChild,
// templates) and live until destroyed; hold them through ObjectRef, not raw pointers.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Types.hpp"

namespace engine {

class Animator;

class GameObject {
public:
    GameObject() = default;  // a detached object (used as the inert stand-in)
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Rect rect;  // x, y relative to the parent; w, h in canvas units

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    void setActive(bool active);
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }

    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<GameObject*>& children() const { return children_; }
    [[nodiscard]] GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Moves this object (keeping rect as is) under parent, or to the roots for nullptr.
    void setParent(GameObject* parent);
    // Moves this object to position `index` among its siblings (the last one when beyond them);
    // siblings are drawn, and laid out by their parent, in this order.
    void setSiblingIndex(std::size_t index);
    [[nodiscard]] std::size_t siblingIndex() const;
    GameObject& createChild(std::string name);
    // A descendant by relative path "a/b/c"; sees inactive objects too.
    [[nodiscard]] ObjectRef findChild(std::string_view path) const;
    // Names from the root joined by "/".
    [[nodiscard]] std::string path() const;
    // Position of the rectangle's origin in the canvas (sum of the ancestors' x, y).
    [[nodiscard]] Vec2 canvasPosition() const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "addComponent takes a component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    [[nodiscard]] Ref<T> getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) return Ref<T>(t);
        return {};
    }
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> getComponents() const {
        std::vector<Ref<T>> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) out.emplace_back(t);
        return out;
    }
    // This object's or a descendant's component, depth first.
    template <class T>
    [[nodiscard]] Ref<T> getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return {};
        if (auto r = getComponent<T>()) return r;
        for (GameObject* ch : children_)
            if (auto r = ch->getComponentInChildren<T>(includeInactive)) return r;
        return {};
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Plays the named clip of the runtime's clip library (adds an Animator when missing).
    void play(const std::string& clip);
    // The name of the clip last played on this object ("" if none).
    [[nodiscard]] std::string lastClip() const;

    [[nodiscard]] Runtime* runtime() const { return runtime_; }
    [[nodiscard]] ObjectRef ref() { return ObjectRef(this); }
    [[nodiscard]] bool survivesLoads() const { return survives_; }
    [[nodiscard]] bool markedForDestroy() const { return markedForDestroy_; }
    [[nodiscard]] bool destroyed() const { return destroyed_; }

private:
    friend class Runtime;
    friend class ObjectRef;
    friend class Component;

    void attach(std::unique_ptr<Component> component);

    Runtime* runtime_{nullptr};
    std::uint32_t slot_{0};
    std::uint32_t gen_{0};
    std::string name_;
    std::string tag_;
    GameObject* parent_{nullptr};
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_{true};
    bool activeInHierarchy_{true};
    bool survives_{false};
    bool markedForDestroy_{false};
    bool destroyed_{false};
};

template <class T>
Ref<T> Component::getComponent() const {
    return gameObject().getComponent<T>();
}

}  // namespace engine
