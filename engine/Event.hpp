#pragma once
// Listener lists for widgets (click, value changed, end edit) and animation events.
//
// A listener may be bound to an owning component: it is skipped once that component is
// destroyed, so a screen's wiring never calls into a dead component. invoke() works on a copy
// of the list, so a listener may add or remove listeners, or destroy the widget that fires.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Ref.hpp"

namespace engine {

using ListenerToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    ListenerToken addListener(Fn fn) {
        ListenerToken token = ++nextToken_;
        listeners_.push_back({token, std::move(fn), {}});
        return token;
    }

    // Calls owner->op() (ignoring the arguments) while owner lives.
    template <class T>
    ListenerToken addListener(T* owner, void (T::*op)()) {
        ListenerToken token = ++nextToken_;
        listeners_.push_back({token, [owner, op](Args...) { (owner->*op)(); }, ComponentId::of(owner)});
        return token;
    }

    // Calls fn while owner lives.
    ListenerToken addListener(const Component* owner, Fn fn) {
        ListenerToken token = ++nextToken_;
        listeners_.push_back({token, std::move(fn), ComponentId::of(owner)});
        return token;
    }

    void removeListener(ListenerToken token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    void removeAllListeners() { listeners_.clear(); }
    [[nodiscard]] std::size_t listenerCount() const { return listeners_.size(); }

    void invoke(Args... args) const {
        if (listeners_.empty()) return;
        const std::vector<Entry> snapshot = listeners_;  // the widget may die inside a listener
        for (const Entry& e : snapshot) {
            if (e.owner.bound() && !e.owner.alive()) continue;
            e.fn(args...);
        }
    }

private:
    struct Entry {
        ListenerToken token;
        Fn fn;
        ComponentId owner;
    };
    std::vector<Entry> listeners_;
    ListenerToken nextToken_{0};
};

}  // namespace engine
