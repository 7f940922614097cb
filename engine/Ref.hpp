#pragma once
// Weak, generation-checked handles to objects and components.
//
// A handle reads empty once its target is destroyed (or its runtime is gone); nothing dangles.
// Using an empty handle through -> or * is logged once per handle and reaches an inert stand-in
// that belongs to no runtime, so the call does nothing visible instead of crashing.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Runtime;
class GameObject;
class Component;

// Generation per slot, owned by a runtime; a handle is alive while its generation matches.
struct LiveTable {
    std::vector<std::uint32_t> gens;
    Runtime* runtime{nullptr};  // cleared when the runtime is destroyed

    [[nodiscard]] bool alive(std::uint32_t index, std::uint32_t gen) const {
        return runtime != nullptr && index < gens.size() && gens[index] == gen;
    }
};

namespace detail {
// Logs "empty reference to TYPE used" once per handle (warned is the handle's flag).
void reportEmptyRef(bool& warned, const char* mangledType);
GameObject* standInObject();
template <class T>
T* standIn() {
    static_assert(std::is_default_constructible_v<T>,
                  "a component used through engine::Ref must be default-constructible");
    static T instance;  // inert: never registered with a runtime
    return &instance;
}
}  // namespace detail

// Identity of a registered component, cheap to compare and check.
struct ComponentId {
    std::shared_ptr<const LiveTable> table;
    std::uint32_t index{0};
    std::uint32_t gen{0};

    static ComponentId of(const Component* c);  // empty for null or unregistered components
    [[nodiscard]] bool bound() const { return table != nullptr; }
    [[nodiscard]] bool alive() const { return table && table->alive(index, gen); }
};

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(GameObject* obj);  // NOLINT: implicit on purpose, fields are assigned from finds
    ObjectRef(GameObject& obj) : ObjectRef(&obj) {}

    [[nodiscard]] GameObject* get() const {
        return (ptr_ != nullptr && table_ && table_->alive(index_, gen_)) ? ptr_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const;
    GameObject& operator*() const { return *operator->(); }
    void reset() { *this = ObjectRef{}; }

    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }
    friend bool operator==(const ObjectRef& a, const GameObject* b) { return a.get() == b; }

private:
    GameObject* ptr_{nullptr};
    std::shared_ptr<const LiveTable> table_;
    std::uint32_t index_{0};
    std::uint32_t gen_{0};
    mutable bool warned_{false};
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* c) { bind(c); }  // NOLINT: implicit on purpose
    Ref(T& c) { bind(&c); }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) { bind(other.get()); }

    [[nodiscard]] T* get() const { return (ptr_ != nullptr && id_.alive()) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        if (T* p = get()) return p;
        detail::reportEmptyRef(warned_, typeid(T).name());
        return detail::standIn<T>();
    }
    T& operator*() const { return *operator->(); }
    void reset() { *this = Ref{}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    void bind(T* c) {
        if (c == nullptr) return;
        id_ = ComponentId::of(c);
        if (id_.bound()) ptr_ = c;
    }

    T* ptr_{nullptr};
    ComponentId id_;
    mutable bool warned_{false};
};

}  // namespace engine
