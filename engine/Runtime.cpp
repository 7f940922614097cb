// Runtime: sections in order
//   [SECTION] current runtime
//   [SECTION] frame                      steps 1-7 and the frame boundary
//   [SECTION] objects and components     creation, activation, reparenting, destruction
//   [SECTION] finds
//   [SECTION] screens
//   [SECTION] delayed calls and routines
//   [SECTION] pumps, pause, log, services

#include "engine/Runtime.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {

// [SECTION] current runtime --------------------------------------------------------------------

namespace {

std::vector<Runtime*>& liveRuntimes() {
    thread_local std::vector<Runtime*> live;
    return live;
}

void bumpGen(std::uint32_t& gen) {
    if (++gen == 0) gen = 1;  // 0 never names a live slot
}

std::string describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Runs a component callback; an exception is logged and goes no further.
template <class F>
void guarded(Runtime& rt, const char* what, const GameObject* obj, F&& f) {
    try {
        f();
    } catch (...) {
        rt.logError(std::string(what) + " of a component on \"" + (obj ? obj->path() : std::string("?")) +
                    "\" threw: " + describe(std::current_exception()));
    }
}

void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (std::size_t i = 0; i < root.children().size(); ++i) collectSubtree(*root.children()[i], out);
}

}  // namespace

Runtime* Runtime::current() {
    auto& live = liveRuntimes();
    return live.empty() ? nullptr : live.back();
}

Runtime& Runtime::inert() {
    static Runtime* rt = new Runtime(InertTag{});  // reachable for the whole run, never framed
    return *rt;
}

Runtime::Runtime() {
    initServices();
    liveRuntimes().push_back(this);
}

Runtime::Runtime(InertTag) : inert_(true) { initServices(); }

void Runtime::initServices() {
    objectTable_ = std::make_shared<LiveTable>();
    componentTable_ = std::make_shared<LiveTable>();
    objectTable_->runtime = this;
    componentTable_->runtime = this;
    logSink_ = std::make_unique<MemoryLogSink>();
    text_ = std::make_unique<FileTextResources>("assets");
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = ".";
    dataFolder_ = std::make_unique<FixedDataFolder>((tmp / "tebrun-data").string());
    language_ = std::make_unique<EnvironmentLanguage>();
    links_ = std::make_unique<RecordingLinkOpener>();
    clipboard_ = std::make_unique<RecordingClipboard>();
    app_ = std::make_unique<RecordingAppControl>();
    random_ = std::make_unique<SeededRandom>();
    clock_ = std::make_unique<SystemClock>();
    web_ = std::make_unique<NoWebTransfer>();
}

Runtime::~Runtime() {
    shuttingDown_ = true;
    for (auto& r : routines_)
        if (r->inUse) {
            r->running = false;
            releaseRoutine(*r);
        }
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* root : roots)
        if (!root->destroyed_) destroyObjectNow(*root);
    for (auto& r : routines_)  // started by an onDestroy
        if (r->inUse) {
            r->running = false;
            releaseRoutine(*r);
        }
    objectTable_->runtime = nullptr;
    componentTable_->runtime = nullptr;
    graveyard_.clear();
    objects_.clear();
    auto& live = liveRuntimes();
    std::erase(live, this);
}

// [SECTION] frame ------------------------------------------------------------------------------

void Runtime::frame(double seconds) {
    if (inFrame_) {
        logError("frame() called from inside a frame; ignored");
        return;
    }
    if (inert_) return;
    if (pendingScreen_) applyPendingScreen();  // requested between frames
    inFrame_ = true;

    // 1 clocks
    if (!(seconds > 0)) seconds = 0;  // NaN and negative durations count as 0
    seconds = std::min(seconds, kMaxFrameSeconds);
    realDelta_ = detail::secondsToTicks(seconds);
    gameDelta_ = static_cast<std::int64_t>(std::llround(static_cast<double>(realDelta_) * timeScale_));
    realTicks_ += realDelta_;
    gameTicks_ += gameDelta_;
    ++frameCount_;

    runPumps();         // 2
    runDelayedCalls();  // 3
    runStarts();        // 4
    runUpdates();       // 5
    runRoutines();      // 6
    runDestroys();      // 7

    inFrame_ = false;
    if (pendingScreen_) applyPendingScreen();
    graveyard_.clear();
}

void Runtime::setTimeScale(double scale) {
    if (std::isnan(scale)) {
        logWarning("time scale NaN refused");
        return;
    }
    timeScale_ = std::clamp(scale, 0.0, 100.0);
}

void Runtime::runPumps() {
    const std::size_t n = pumps_.size();
    for (std::size_t i = 0; i < n && i < pumps_.size(); ++i) {
        std::shared_ptr<std::function<void()>> fn = pumps_[i].fn;  // the pump may remove itself
        if (!fn) continue;
        guarded(*this, "message pump", nullptr, [&] { (*fn)(); });
    }
    std::erase_if(pumps_, [](const Pump& p) { return !p.fn; });
}

namespace {
struct Earlier {  // a function object, so sort and merge inline the comparison
    template <class K>
    bool operator()(const K& a, const K& b) const {
        return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    }
};
constexpr Earlier earlier{};

// Sorts keys given in scheduling order by due time, keeping that order among equal times.
// Large batches use a stable LSD radix sort on the due time (11-bit digits).
template <class K>
void sortBatch(std::vector<K>& keys) {
    if (keys.size() < 2048) {
        std::sort(keys.begin(), keys.end(), earlier);
        return;
    }
    auto [lo, hi] = std::minmax_element(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.due < b.due; });
    const std::int64_t base = lo->due;
    const auto range = static_cast<std::uint64_t>(hi->due - base);
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::vector<K> out(keys.size());
    std::vector<std::size_t> count(kBuckets);
    for (int shift = 0; shift < 64 && (range >> shift) != 0; shift += kBits) {
        std::fill(count.begin(), count.end(), 0);
        for (const K& k : keys) ++count[(static_cast<std::uint64_t>(k.due - base) >> shift) & (kBuckets - 1)];
        std::size_t sum = 0;
        for (std::size_t& c : count) sum += std::exchange(c, sum);
        for (const K& k : keys) out[count[(static_cast<std::uint64_t>(k.due - base) >> shift) & (kBuckets - 1)]++] = k;
        keys.swap(out);
    }
}
}  // namespace

void Runtime::runDelayedCalls() {
    auto later = [](const DelayKey& a, const DelayKey& b) { return earlier(b, a); };
    if (!incoming_.empty()) {
        // Calls scheduled while this step runs wait for the next frame: no call runs twice in a
        // frame and a zero delay cannot loop.
        const std::size_t sortedLeft = delaySorted_.size() - delaySortedHead_;
        if (incoming_.size() >= 256 && incoming_.size() * 4 >= sortedLeft) {
            sortBatch(incoming_);  // incoming_ is in scheduling order
            if (sortedLeft == 0) {
                delaySorted_.swap(incoming_);
            } else {
                std::vector<DelayKey> merged;
                merged.reserve(sortedLeft + incoming_.size());
                std::merge(delaySorted_.begin() + static_cast<std::ptrdiff_t>(delaySortedHead_), delaySorted_.end(),
                           incoming_.begin(), incoming_.end(), std::back_inserter(merged), earlier);
                delaySorted_.swap(merged);
            }
            delaySortedHead_ = 0;
        } else {
            for (const DelayKey& k : incoming_) {
                delayHeap_.push_back(k);
                std::push_heap(delayHeap_.begin(), delayHeap_.end(), later);
            }
        }
        incoming_.clear();
    }
    for (;;) {
        const bool haveSorted = delaySortedHead_ < delaySorted_.size();
        const bool haveHeap = !delayHeap_.empty();
        if (!haveSorted && !haveHeap) break;
        const bool fromHeap = haveHeap && (!haveSorted || earlier(delayHeap_.front(), delaySorted_[delaySortedHead_]));
        const DelayKey key = fromHeap ? delayHeap_.front() : delaySorted_[delaySortedHead_];
        if (key.due > gameTicks_) break;
        if (fromHeap) {
            std::pop_heap(delayHeap_.begin(), delayHeap_.end(), later);
            delayHeap_.pop_back();
        } else {
            ++delaySortedHead_;
        }
        DelayedCall& payload = delayPayloads_[key.slot];
        Component* c = payload.component;
        const std::uint32_t index = payload.index;
        const std::uint32_t gen = payload.gen;
        void (Component::*op)() = payload.op;
        std::function<void()> fn = std::move(payload.fn);
        payload.fn = nullptr;
        freeDelayPayloads_.push_back(key.slot);
        if (!componentAlive(index, gen)) continue;  // dropped with its component
        if (op != nullptr) {
            guarded(*this, "delayed call", c->object_, [&] { (c->*op)(); });
        } else if (fn) {
            guarded(*this, "delayed call", c->object_, fn);
        }
    }
    if (delaySortedHead_ == delaySorted_.size()) {
        delaySorted_.clear();
        delaySortedHead_ = 0;
    }
}

void Runtime::runStarts() {
    if (pendingStart_.empty()) return;
    std::vector<PendingStart> batch;
    batch.swap(pendingStart_);
    std::vector<PendingStart> keep;
    for (const PendingStart& p : batch) {
        if (!componentAlive(p.index, p.gen)) continue;
        Component* c = p.component;
        if (c->started_) continue;
        if (!c->object_->activeInHierarchy_) {
            keep.push_back(p);  // starts once its object is active again
            continue;
        }
        c->started_ = true;
        guarded(*this, "start()", c->object_, [c] { c->start(); });
    }
    keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());  // added during starts
    pendingStart_.swap(keep);
}

void Runtime::runUpdates() {
    const std::size_t n = updateList_.size();  // components added now update from next frame
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c == nullptr || !c->started_ || !c->object_->activeInHierarchy_) continue;
        try {
            c->update();
        } catch (...) {
            logError("update() of a component on \"" + c->object_->path() +
                     "\" threw: " + describe(std::current_exception()));
        }
    }
}

void Runtime::runRoutines() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineRecord& r = *routines_[i];
        if (!r.inUse || r.running) continue;
        bool ready = false;
        switch (r.wait) {
            case detail::WaitKind::NextFrame:
                ready = r.frame < frameCount_;
                break;
            case detail::WaitKind::GameTime:
                ready = r.frame < frameCount_ && gameTicks_ >= r.due;
                break;
            case detail::WaitKind::RealTime:
                ready = r.frame < frameCount_ && realTicks_ >= r.due;
                break;
            case detail::WaitKind::Fetch:
                if (std::optional<FetchResult> res = web_->poll(r.fetch)) {
                    r.result = std::move(*res);
                    r.fetch = 0;
                    ready = true;
                }
                break;
            case detail::WaitKind::None:
                break;
        }
        if (ready) resumeRoutine(r);
    }
}

void Runtime::runDestroys() {
    for (int round = 0; round < 16 && !destroyMarked_.empty(); ++round) {  // onDestroy may mark more
        std::vector<ObjectRef> marked;
        marked.swap(destroyMarked_);
        for (const ObjectRef& ref : marked)
            if (GameObject* o = ref.get()) destroyObjectNow(*o);
    }
    if (updateListDirty_) compactUpdateList();
}

void Runtime::compactUpdateList() {
    std::size_t out = 0;
    for (Component* c : updateList_) {
        if (c == nullptr) continue;
        c->updateIndex_ = static_cast<std::uint32_t>(out);
        updateList_[out++] = c;
    }
    updateList_.resize(out);
    updateListDirty_ = false;
}

// [SECTION] objects and components -------------------------------------------------------------

GameObject& Runtime::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>();
    obj->name_ = std::move(name);
    GameObject& ref = *obj;
    registerObject(std::move(obj), parent);
    return ref;
}

void Runtime::registerObject(std::unique_ptr<GameObject> obj, GameObject* parent) {
    if (parent != nullptr && (parent->runtime_ != this || parent->destroyed_)) {
        logWarning("object \"" + obj->name_ + "\" created as a root: its parent is gone");
        parent = nullptr;
    }
    std::uint32_t slot;
    if (!freeObjectSlots_.empty()) {
        slot = freeObjectSlots_.back();
        freeObjectSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
        objectTable_->gens.push_back(1);
    }
    GameObject* o = obj.get();
    o->runtime_ = this;
    o->slot_ = slot;
    o->gen_ = objectTable_->gens[slot];
    o->parent_ = parent;
    if (parent != nullptr)
        parent->children_.push_back(o);
    else
        roots_.push_back(o);
    o->activeInHierarchy_ = o->activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
    objects_[slot] = std::move(obj);
    ++liveObjects_;
}

void Runtime::registerComponent(GameObject& obj, Component& c) {
    std::uint32_t slot;
    if (!freeComponentSlots_.empty()) {
        slot = freeComponentSlots_.back();
        freeComponentSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(componentTable_->gens.size());
        componentTable_->gens.push_back(1);
    }
    c.runtime_ = this;
    c.object_ = &obj;
    c.slot_ = slot;
    c.gen_ = componentTable_->gens[slot];
    c.updateIndex_ = static_cast<std::uint32_t>(updateList_.size());
    updateList_.push_back(&c);
    if (buildDepth_ > 0)
        pendingBuild_.push_back(&c);
    else if (obj.activeInHierarchy_)
        awakeComponent(c);
    // otherwise awake() waits for the object's first activation
}

void Runtime::awakeComponent(Component& c) {
    if (c.destroyed_ || c.awoken_) return;
    c.awoken_ = true;
    guarded(*this, "awake()", c.object_, [&c] { c.awake(); });
    if (c.destroyed_) return;
    if (c.object_->activeInHierarchy_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        guarded(*this, "onEnable()", c.object_, [&c] { c.onEnable(); });
    }
    if (!c.destroyed_) pendingStart_.push_back({&c, c.slot_, c.gen_});
}

void Runtime::endBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<Component*> batch;
    batch.swap(pendingBuild_);
    // Memory of components destroyed by an earlier awake stays valid until the frame ends.
    for (Component* c : batch)
        if (!c->destroyed_ && !c->awoken_ && c->object_->activeInHierarchy_) awakeComponent(*c);
}

void Runtime::activeChanged(GameObject& root) {
    std::vector<GameObject*> changed;
    // Recompute the cached flags of the subtree first, then deliver callbacks.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        const bool parentActive = o->parent_ == nullptr || o->parent_->activeInHierarchy_;
        const bool now = o->activeSelf_ && parentActive;
        if (now != o->activeInHierarchy_) changed.push_back(o);
        o->activeInHierarchy_ = now;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    if (changed.empty()) return;
    const bool nowActive = changed.front()->activeInHierarchy_;
    for (GameObject* o : changed) {
        if (o->destroyed_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_ || c->runtime_ != this) continue;
            if (!nowActive) {
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    guarded(*this, "onDisable()", o, [c] { c->onDisable(); });
                }
                if (c->routineCount_ > 0) stopRoutinesOf(*c);  // routines end with activity
            } else if (o->activeInHierarchy_) {
                if (!c->awoken_) {
                    if (buildDepth_ > 0) {
                        if (std::find(pendingBuild_.begin(), pendingBuild_.end(), c) == pendingBuild_.end())
                            pendingBuild_.push_back(c);
                    } else {
                        awakeComponent(*c);
                    }
                } else if (!c->enabledCalled_) {
                    c->enabledCalled_ = true;
                    guarded(*this, "onEnable()", o, [c] { c->onEnable(); });
                }
            }
        }
    }
}

void Runtime::reparent(GameObject& obj, GameObject* parent) {
    if (obj.destroyed_ || obj.parent_ == parent) return;
    if (parent != nullptr) {
        if (parent->runtime_ != this || parent->destroyed_) {
            logWarning("setParent: the new parent of \"" + obj.path() + "\" is gone; unchanged");
            return;
        }
        for (GameObject* p = parent; p != nullptr; p = p->parent_)
            if (p == &obj) {
                logWarning("setParent: \"" + obj.path() + "\" cannot move under its own descendant");
                return;
            }
    }
    if (obj.parent_ != nullptr)
        std::erase(obj.parent_->children_, &obj);
    else
        std::erase(roots_, &obj);
    obj.parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(&obj);
        obj.survives_ = false;  // only roots survive loads
    } else {
        roots_.push_back(&obj);
    }
    activeChanged(obj);
}

void Runtime::destroy(ObjectRef ref) {
    GameObject* o = ref.get();
    if (o == nullptr) {
        logWarning("destroy: the object is already gone");
        return;
    }
    if (o->markedForDestroy_) return;
    o->markedForDestroy_ = true;
    destroyMarked_.push_back(ref);
}

void Runtime::destroyImmediate(ObjectRef ref) {
    GameObject* o = ref.get();
    if (o == nullptr) {
        logWarning("destroyImmediate: the object is already gone");
        return;
    }
    destroyObjectNow(*o);
}

void Runtime::destroyObjectNow(GameObject& obj) {
    if (obj.destroyed_ || obj.runtime_ != this) return;
    std::vector<GameObject*> subtree;
    collectSubtree(obj, subtree);
    for (GameObject* o : subtree) o->destroyed_ = true;  // re-entrant destroys are no-ops
    if (obj.parent_ != nullptr)
        std::erase(obj.parent_->children_, &obj);
    else
        std::erase(roots_, &obj);
    obj.parent_ = nullptr;

    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_ || c->runtime_ != this) continue;
            if (c->awoken_) {
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    guarded(*this, "onDisable()", o, [c] { c->onDisable(); });
                }
                guarded(*this, "onDestroy()", o, [c] { c->onDestroy(); });
            }
            c->destroyed_ = true;
            if (c->routineCount_ > 0) stopRoutinesOf(*c);
            bumpGen(componentTable_->gens[c->slot_]);
            freeComponentSlots_.push_back(c->slot_);
            updateList_[c->updateIndex_] = nullptr;
            updateListDirty_ = true;
        }
        o->activeInHierarchy_ = false;
    }
    for (GameObject* o : subtree) {
        bumpGen(objectTable_->gens[o->slot_]);
        freeObjectSlots_.push_back(o->slot_);
        graveyard_.push_back(std::move(objects_[o->slot_]));
        --liveObjects_;
    }
}

void Runtime::dontDestroyOnLoad(ObjectRef ref) {
    GameObject* o = ref.get();
    if (o == nullptr) {
        logWarning("dontDestroyOnLoad: the object is gone");
        return;
    }
    if (o->parent_ != nullptr) {
        logWarning("dontDestroyOnLoad: \"" + o->path() + "\" is not a root object; ignored");
        return;
    }
    o->survives_ = true;
}

ObjectRef Runtime::instantiate(const Template& tmpl, GameObject* parent, Vec2 position) {
    return tmpl.instantiate(*this, parent, position);
}

// [SECTION] finds ------------------------------------------------------------------------------

namespace {

template <class F>
bool visitActive(GameObject* o, F& f) {  // true stops the walk
    if (!o->activeInHierarchy()) return false;
    if (f(o)) return true;
    for (GameObject* ch : o->children())
        if (visitActive(ch, f)) return true;
    return false;
}

template <class F>
void visitAll(GameObject* o, F& f) {
    f(o);
    for (GameObject* ch : o->children()) visitAll(ch, f);
}

}  // namespace

ObjectRef Runtime::find(std::string_view nameOrPath) const {
    if (const auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        const std::string_view first = nameOrPath.substr(0, slash);
        for (GameObject* root : roots_) {
            if (!root->activeInHierarchy_ || root->name_ != first) continue;
            ObjectRef hit = root->findChild(nameOrPath.substr(slash + 1));
            if (GameObject* h = hit.get(); h != nullptr && h->activeInHierarchy_) return hit;
        }
        return {};
    }
    GameObject* found = nullptr;
    auto f = [&](GameObject* o) {
        if (o->name_ != nameOrPath) return false;
        found = o;
        return true;
    };
    for (GameObject* root : roots_)
        if (visitActive(root, f)) break;
    return ObjectRef(found);
}

ObjectRef Runtime::findWithTag(std::string_view tag) const {
    if (tag.empty()) return {};
    GameObject* found = nullptr;
    auto f = [&](GameObject* o) {
        if (o->tag_ != tag) return false;
        found = o;
        return true;
    };
    for (GameObject* root : roots_)
        if (visitActive(root, f)) break;
    return ObjectRef(found);
}

std::vector<ObjectRef> Runtime::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<ObjectRef> out;
    if (tag.empty()) return out;
    auto f = [&](GameObject* o) {
        if (o->tag_ == tag) out.emplace_back(o);
        return false;
    };
    for (GameObject* root : roots_) visitActive(root, f);
    return out;
}

ObjectRef Runtime::findAnywhere(std::string_view nameOrPath) const {
    if (const auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        const std::string_view first = nameOrPath.substr(0, slash);
        for (GameObject* root : roots_) {
            if (root->name_ != first) continue;
            if (ObjectRef hit = root->findChild(nameOrPath.substr(slash + 1))) return hit;
        }
        return {};
    }
    std::vector<GameObject*> hits;
    auto f = [&](GameObject* o) {
        if (o->name_ == nameOrPath) hits.push_back(o);
    };
    for (GameObject* root : roots_) visitAll(root, f);
    if (hits.size() > 1) {
        const_cast<Runtime*>(this)->logWarning("name \"" + std::string(nameOrPath) + "\" is not unique; use a path");
        return {};
    }
    return hits.empty() ? ObjectRef{} : ObjectRef(hits.front());
}

// [SECTION] screens ----------------------------------------------------------------------------

bool Runtime::loadScreen(const std::string& name) {
    if (shuttingDown_ || inert_) return false;
    if (!screens_.contains(name)) {
        logWarning("unknown screen \"" + name + "\"");
        return false;
    }
    if (inFrame_ || callbackDepth_ > 0 || buildDepth_ > 0) {
        pendingScreen_ = name;  // at the frame boundary
        return true;
    }
    loadNow(name);
    return true;
}

void Runtime::applyPendingScreen() {
    // One load per boundary: a load requested while a screen builds waits for the next one.
    const std::string name = *pendingScreen_;
    pendingScreen_.reset();
    loadNow(name);
}

void Runtime::loadNow(const std::string& name) {
    const ScreenBuilder* found = screens_.find(name);
    if (found == nullptr) {
        logWarning("unknown screen \"" + name + "\"");
        return;
    }
    const ScreenBuilder builder = *found;  // the builder may re-register screens
    CallbackScope callbacks(*this);
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* root : roots)
        if (!root->survives_ && !root->destroyed_) destroyObjectNow(*root);
    currentScreen_ = name;
    {
        BuildScope build(*this);
        if (builder) {
            try {
                builder(*this);
            } catch (...) {
                logError("screen \"" + name + "\" failed to build: " + describe(std::current_exception()));
            }
        }
    }
    log("loaded screen \"" + name + "\"");
}

// [SECTION] delayed calls and routines ---------------------------------------------------------

void Runtime::scheduleCall(Component& c, void (Component::*op)(), std::function<void()> fn, double seconds) {
    if (c.runtime_ != this || c.destroyed_) {
        logWarning("invoke: the component is not alive; call dropped");
        return;
    }
    if (op == nullptr && !fn) {
        logWarning("invoke: nothing to call");
        return;
    }
    if (!(seconds >= 0)) logWarning("invoke: delay " + std::to_string(seconds) + " s runs at once");
    std::uint32_t slot;
    if (!freeDelayPayloads_.empty()) {
        slot = freeDelayPayloads_.back();
        freeDelayPayloads_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(delayPayloads_.size());
        delayPayloads_.emplace_back();
    }
    DelayedCall& payload = delayPayloads_[slot];
    payload.component = &c;
    payload.index = c.slot_;
    payload.gen = c.gen_;
    payload.op = op;
    payload.fn = std::move(fn);
    incoming_.push_back({gameTicks_ + detail::secondsToTicks(seconds), delaySeq_++, slot});
}

RoutineHandle Runtime::startRoutine(Routine routine, Component* owner) {
    if (!routine.valid()) {
        logWarning("startRoutine: empty routine");
        return {};
    }
    if (shuttingDown_) return {};
    if (owner != nullptr) {
        if (owner->runtime_ != this || owner->destroyed_) {
            logWarning("routine not started: its component is not alive");
            return {};
        }
        if (!owner->object_->activeInHierarchy_) {
            logWarning("routine not started: \"" + owner->object_->path() + "\" is inactive");
            return {};
        }
    }
    std::uint32_t slot;
    if (!freeRoutines_.empty()) {
        slot = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(routines_.size());
        routines_.push_back(std::make_unique<detail::RoutineRecord>());
        routines_.back()->slot = slot;
    }
    detail::RoutineRecord& r = *routines_[slot];
    r.runtime = this;
    r.inUse = true;
    r.owner = owner;
    r.ownerIndex = owner ? owner->slot_ : 0;
    r.ownerGen = owner ? owner->gen_ : 0;
    Routine::Handle h = routine.release();
    h.promise().record = &r;
    r.root = h;
    r.leaf = h;
    ++liveRoutines_;
    if (owner != nullptr) ++owner->routineCount_;
    const RoutineHandle handle{slot, r.gen};
    resumeRoutine(r);  // runs to its first suspension now
    return handle;
}

void Runtime::resumeRoutine(detail::RoutineRecord& r) {
    r.running = true;
    r.wait = detail::WaitKind::None;
    r.frame = frameCount_;
    r.leaf.resume();
    r.running = false;
    if (r.finished) {
        auto root = Routine::Handle::from_address(r.root.address());
        if (root.promise().exception) logError("routine ended by an exception: " + describe(root.promise().exception));
        releaseRoutine(r);
        return;
    }
    if (r.stopRequested) {
        releaseRoutine(r);
        return;
    }
    switch (r.wait) {
        case detail::WaitKind::GameTime:
            r.due = gameTicks_ + r.amount;
            break;
        case detail::WaitKind::RealTime:
            r.due = realTicks_ + r.amount;
            break;
        case detail::WaitKind::Fetch:
            r.fetch = web_->start(r.url);
            break;
        case detail::WaitKind::NextFrame:
            break;
        case detail::WaitKind::None:
            logError("routine suspended on something the runtime cannot resume; stopped");
            releaseRoutine(r);
            break;
    }
}

void Runtime::releaseRoutine(detail::RoutineRecord& r) {
    if (!r.inUse) return;
    if (r.running) {  // stopping itself: finish once it suspends
        r.stopRequested = true;
        return;
    }
    if (r.wait == detail::WaitKind::Fetch && r.fetch != 0) web_->cancel(r.fetch);
    base::co::coroutine_handle<> root = r.root;
    if (r.owner != nullptr && componentAlive(r.ownerIndex, r.ownerGen) && r.owner->routineCount_ > 0)
        --r.owner->routineCount_;
    r.inUse = false;
    r.root = {};
    r.leaf = {};
    r.owner = nullptr;
    r.wait = detail::WaitKind::None;
    r.fetch = 0;
    r.url.clear();
    r.result = {};
    r.stopRequested = false;
    r.finished = false;
    bumpGen(r.gen);
    freeRoutines_.push_back(r.slot);
    --liveRoutines_;
    if (root) root.destroy();  // last: locals' destructors may call back into the runtime
}

void Runtime::stopRoutine(RoutineHandle handle) {
    if (!handle.valid() || handle.index >= routines_.size()) return;
    detail::RoutineRecord& r = *routines_[handle.index];
    if (r.inUse && r.gen == handle.gen) releaseRoutine(r);
}

void Runtime::stopAllRoutines(Component& owner) { stopRoutinesOf(owner); }

void Runtime::stopRoutinesOf(Component& c) {
    for (std::size_t i = 0; i < routines_.size() && c.routineCount_ > 0; ++i) {
        detail::RoutineRecord& r = *routines_[i];
        if (r.inUse && r.owner == &c && r.ownerGen == c.gen_ && r.ownerIndex == c.slot_) releaseRoutine(r);
    }
}

bool Runtime::routineRunning(RoutineHandle handle) const {
    if (!handle.valid() || handle.index >= routines_.size()) return false;
    const detail::RoutineRecord& r = *routines_[handle.index];
    return r.inUse && r.gen == handle.gen && !r.stopRequested;
}

// [SECTION] pumps, pause, log, services --------------------------------------------------------

PumpToken Runtime::addMessagePump(std::function<void()> pump) {
    if (!pump) return 0;
    const PumpToken token = ++nextPump_;
    pumps_.push_back({token, std::make_shared<std::function<void()>>(std::move(pump))});
    return token;
}

void Runtime::removeMessagePump(PumpToken token) {
    for (Pump& p : pumps_)
        if (p.token == token) p.fn.reset();  // compacted after the next step 2
}

void Runtime::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    CallbackScope callbacks(*this);
    std::vector<Component*> targets;
    for (Component* c : updateList_)
        if (c != nullptr && c->awoken_ && c->object_->activeInHierarchy_) targets.push_back(c);
    for (Component* c : targets)
        if (!c->destroyed_)
            guarded(*this, "onApplicationPause()", c->object_, [c, paused] { c->onApplicationPause(paused); });
}

void Runtime::log(LogLevel level, std::string_view line) { logSink_->write(level, line); }

void Runtime::openLink(const std::string& url) {
    log("open link " + url);
    links_->open(url);
}

void Runtime::quit() {
    log("quit requested");
    app_->quit();
}

}  // namespace engine
