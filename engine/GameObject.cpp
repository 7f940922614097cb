/*
 * Keeps an object's place in the tree, its components and its active flags, and hands changes that
 * concern the wider tree to the runtime. Roots have no parent, so their sibling order lives in the
 * runtime's roots_ list. Path and position queries climb the parent_ chain, while findChild()
 * walks down through children_.
 */
#include "engine/GameObject.hpp"

#include <algorithm>

#include "engine/Animation.hpp"
#include "engine/Runtime.hpp"

namespace engine {

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> component) {
    // Taken before the move, which leaves the unique_ptr null; the component itself stays at the
    // same address.
    Component& c = *component;
    components_.push_back(std::move(component));
    // Components of detached or destroyed objects stay unregistered: inert, never called.
    if (runtime_ != nullptr && !destroyed_) runtime_->registerComponent(*this, c);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (runtime_ == nullptr || destroyed_) {
        // With no runtime to notify, the flag is worked out here: a child counts as active only if
        // its parent is active in the hierarchy too.
        activeInHierarchy_ = active && (parent_ == nullptr || parent_->activeInHierarchy_);
        return;
    }
    runtime_->activeChanged(*this);
}

void GameObject::setParent(GameObject* parent) {
    if (runtime_ == nullptr) return;
    runtime_->reparent(*this, parent);
}

void GameObject::setSiblingIndex(std::size_t index) {
    if (runtime_ == nullptr || destroyed_) return;
    std::vector<GameObject*>& siblings = parent_ != nullptr ? parent_->children_ : runtime_->roots_;
    auto at = std::find(siblings.begin(), siblings.end(), this);
    if (at == siblings.end()) return;
    siblings.erase(at);
    // The index is clamped to the size after the erase. Moving A to 5 in [A, B, C] leaves [B, C],
    // min(5, 2) gives 2, and the result is [B, C, A].
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
}

std::size_t GameObject::siblingIndex() const {
    if (runtime_ == nullptr) return 0;
    const std::vector<GameObject*>& siblings = parent_ != nullptr ? parent_->children_ : runtime_->roots_;
    auto at = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<std::size_t>(at - siblings.begin());
}

GameObject& GameObject::createChild(std::string name) {
    if (runtime_ == nullptr || destroyed_) {
        // A child of the stand-in or of a destroyed object: detached and inert.
        static GameObject orphan;
        return orphan;
    }
    return runtime_->createObject(std::move(name), this);
}

ObjectRef GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* ch : at->children_)
            if (ch->name_ == part) {
                next = ch;
                break;
            }
        // The first child with a matching name is taken at each level, without backtracking: if
        // only the second of two children named "a" holds "b", the path "a/b" gives an empty
        // handle.
        if (next == nullptr) return {};
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // Nothing was descended for an empty path, so it yields an empty handle rather than this
    // object.
    return at == this ? ObjectRef{} : ObjectRef(const_cast<GameObject*>(at));
}

std::string GameObject::path() const {
    std::string out = name_;
    for (const GameObject* p = parent_; p != nullptr; p = p->parent_) out = p->name_ + "/" + out;
    return out;
}

Vec2 GameObject::canvasPosition() const {
    Vec2 pos{rect.x, rect.y};
    for (const GameObject* p = parent_; p != nullptr; p = p->parent_) {
        pos.x += p->rect.x;
        pos.y += p->rect.y;
    }
    return pos;
}

void GameObject::play(const std::string& clip) {
    if (runtime_ == nullptr || destroyed_) return;
    Animator* animator = getComponent<Animator>().get();
    if (animator == nullptr) animator = &addComponent<Animator>();
    animator->play(clip);
}

std::string GameObject::lastClip() const {
    if (Animator* a = getComponent<Animator>().get()) return a->lastClip();
    return {};
}

}  // namespace engine
