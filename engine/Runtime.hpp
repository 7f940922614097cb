#pragma once
// The runtime: the object tree of the current screen plus its survivors, the clocks, delayed
// calls, routines, message pumps, the screen registry and the services.
//
// One frame (frame(seconds)) runs in this fixed order:
//   1 clocks: real time += duration (capped at kMaxFrameSeconds), game time += that x time scale
//   2 message pumps (backend replies and pushed messages queued since the last frame)
//   3 delayed calls that are due, earliest first, ties in scheduling order
//   4 start() of components not yet started
//   5 update() of components whose object is active in the hierarchy
//   6 routines waiting for the next frame, a time, or a finished web transfer
//   7 destroy the objects marked by destroy()
// then, at the frame boundary, a screen load requested during the frame.
//
// Everything runs on one thread. Callbacks may create, destroy (even themselves) and load
// screens: destroyed objects leave the tree and their handles read empty at once, while their
// memory is kept until the end of the frame, so code still on the stack stays valid.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Animation.hpp"
#include "engine/Audio.hpp"
#include "engine/Catalog.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Screens.hpp"
#include "engine/Services.hpp"
#include "engine/WebTransfer.hpp"

namespace engine {

using PumpToken = std::uint64_t;

class Runtime {
public:
    static constexpr double kMaxFrameSeconds = 0.1;
    static constexpr std::int64_t kTicksPerSecond = 1'000'000'000;  // clocks count nanoseconds

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The most recently created runtime still alive on this thread (used for empty handles).
    static Runtime* current();

    // ---- frame -------------------------------------------------------------------------------
    void frame(double seconds);
    [[nodiscard]] bool inFrame() const { return inFrame_; }
    [[nodiscard]] std::uint64_t frameCount() const { return frameCount_; }
    [[nodiscard]] double time() const { return toSeconds(gameTicks_); }       // game seconds
    [[nodiscard]] double realTime() const { return toSeconds(realTicks_); }   // real seconds
    [[nodiscard]] double deltaTime() const { return toSeconds(gameDelta_); }  // this frame, game
    [[nodiscard]] double unscaledDeltaTime() const { return toSeconds(realDelta_); }
    [[nodiscard]] std::int64_t gameTicks() const { return gameTicks_; }
    [[nodiscard]] std::int64_t realTicks() const { return realTicks_; }
    [[nodiscard]] double timeScale() const { return timeScale_; }
    void setTimeScale(double scale);  // clamped to [0, 100]; NaN is refused and logged

    // ---- objects -----------------------------------------------------------------------------
    // A new object under parent (nullptr: a root of the current screen).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    [[nodiscard]] const std::vector<GameObject*>& roots() const { return roots_; }
    [[nodiscard]] std::size_t objectCount() const { return liveObjects_; }

    // Finds see objects active in the hierarchy only. A name with '/' is a path from a root.
    [[nodiscard]] ObjectRef find(std::string_view nameOrPath) const;
    [[nodiscard]] ObjectRef findWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<ObjectRef> findGameObjectsWithTag(std::string_view tag) const;
    // Script look-up: a path or a bare name, inactive objects included.
    [[nodiscard]] ObjectRef findAnywhere(std::string_view nameOrPath) const;

    template <class T>
    [[nodiscard]] Ref<T> findObjectOfType(bool includeInactive = false) const {
        for (Component* c : updateList_)
            if (c != nullptr && (includeInactive || c->object_->activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return Ref<T>(t);
        return {};
    }
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> findObjectsOfType(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        for (Component* c : updateList_)
            if (c != nullptr && (includeInactive || c->object_->activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.emplace_back(t);
        return out;
    }

    void destroy(ObjectRef obj);            // marked; destroyed at frame step 7
    void destroyImmediate(ObjectRef obj);   // out of the tree now, handles empty now
    void dontDestroyOnLoad(ObjectRef obj);  // root objects only
    ObjectRef instantiate(const Template& tmpl, GameObject* parent, Vec2 position);

    // Objects created while a build scope is open get awake() only when the outermost scope
    // closes, so every object of a screen or template exists before any awake().
    class BuildScope {
    public:
        explicit BuildScope(Runtime& rt) : rt_(rt) { ++rt_.buildDepth_; }
        ~BuildScope() { rt_.endBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Runtime& rt_;
    };

    // Marks code that runs on behalf of a player action or other callback outside frame():
    // a screen load requested inside it waits for the frame boundary.
    class CallbackScope {
    public:
        explicit CallbackScope(Runtime& rt) : rt_(rt) { ++rt_.callbackDepth_; }
        ~CallbackScope() { --rt_.callbackDepth_; }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        Runtime& rt_;
    };

    // ---- screens -----------------------------------------------------------------------------
    ScreenRegistry& screens() { return screens_; }
    // Destroys every object that does not survive loads and builds the named screen. Inside a
    // frame or a callback the load happens at the frame boundary; otherwise at once. An unknown
    // name is logged and changes nothing (returns false).
    bool loadScreen(const std::string& name);
    [[nodiscard]] const std::string& currentScreen() const { return currentScreen_; }
    [[nodiscard]] std::optional<std::string> pendingScreen() const { return pendingScreen_; }

    // ---- delayed calls and routines ----------------------------------------------------------
    RoutineHandle startRoutine(Routine routine, Component* owner = nullptr);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines(Component& owner);
    [[nodiscard]] bool routineRunning(RoutineHandle handle) const;
    [[nodiscard]] std::size_t routineCount() const { return liveRoutines_; }
    [[nodiscard]] std::size_t delayedCallCount() const {
        return delayHeap_.size() + (delaySorted_.size() - delaySortedHead_) + incoming_.size();
    }

    // ---- message pumps (frame step 2) ----------------------------------------------------------
    PumpToken addMessagePump(std::function<void()> pump);
    void removeMessagePump(PumpToken token);

    // ---- application pause -------------------------------------------------------------------
    // Delivers onApplicationPause(paused) to the awake components of active objects.
    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return paused_; }

    // ---- log ---------------------------------------------------------------------------------
    void log(LogLevel level, std::string_view line);
    void log(std::string_view line) { log(LogLevel::Info, line); }
    void logWarning(std::string_view line) { log(LogLevel::Warning, line); }
    void logError(std::string_view line) { log(LogLevel::Error, line); }

    // ---- services (each replaceable; the setters return the installed service) --------------
    LogSink& logSink() { return *logSink_; }
    TextResources& textResources() { return *text_; }
    // The translation catalog of a language code ("tr" is the text resource tr.po), read once
    // and kept for the runtime's life, so views into its texts stay valid. One that cannot be
    // read or parsed is logged and reads as empty (every text shows as its key).
    const Catalog& catalog(std::string_view code);
    DataFolder& dataFolder() { return *dataFolder_; }
    SystemLanguage& systemLanguage() { return *language_; }
    LinkOpener& linkOpener() { return *links_; }
    Clipboard& clipboard() { return *clipboard_; }
    AppControl& appControl() { return *app_; }
    Random& random() { return *random_; }
    Clock& clock() { return *clock_; }
    WebTransfer& webTransfer() { return *web_; }

    template <class S>
    S& setLogSink(std::unique_ptr<S> s) {
        return install(logSink_, std::move(s));
    }
    template <class S>
    S& setTextResources(std::unique_ptr<S> s) {
        return install(text_, std::move(s));
    }
    template <class S>
    S& setDataFolder(std::unique_ptr<S> s) {
        return install(dataFolder_, std::move(s));
    }
    template <class S>
    S& setSystemLanguage(std::unique_ptr<S> s) {
        return install(language_, std::move(s));
    }
    template <class S>
    S& setLinkOpener(std::unique_ptr<S> s) {
        return install(links_, std::move(s));
    }
    template <class S>
    S& setClipboard(std::unique_ptr<S> s) {
        return install(clipboard_, std::move(s));
    }
    template <class S>
    S& setAppControl(std::unique_ptr<S> s) {
        return install(app_, std::move(s));
    }
    template <class S>
    S& setRandom(std::unique_ptr<S> s) {
        return install(random_, std::move(s));
    }
    template <class S>
    S& setClock(std::unique_ptr<S> s) {
        return install(clock_, std::move(s));
    }
    // Replace before any fetch is waiting: waiting routines are polled on the new transfer.
    template <class S>
    S& setWebTransfer(std::unique_ptr<S> s) {
        return install(web_, std::move(s));
    }

    void openLink(const std::string& url);
    void quit();

    // ---- animation and audio state -----------------------------------------------------------
    ClipLibrary& clips() { return clips_; }
    AudioMixer& audioMixer() { return mixer_; }
    AudioListener& audioListener() { return listener_; }

private:
    friend class GameObject;
    friend class Component;
    friend struct ComponentId;
    friend class ObjectRef;

    // Delayed calls are ordered by small keys; what to call sits in a pool of payloads.
    struct DelayKey {
        std::int64_t due;
        std::uint64_t seq;  // ties run in scheduling order
        std::uint32_t slot;
    };
    struct DelayedCall {
        Component* component{nullptr};
        std::uint32_t index{0};
        std::uint32_t gen{0};
        void (Component::*op)(){nullptr};
        std::function<void()> fn;  // when op is null
    };
    struct Pump {
        PumpToken token;
        std::shared_ptr<std::function<void()>> fn;
    };

    static double toSeconds(std::int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

    template <class Base, class S>
    S& install(std::unique_ptr<Base>& slot, std::unique_ptr<S> s) {
        static_assert(std::is_base_of_v<Base, S>, "wrong service type");
        if (!s) throw std::invalid_argument("a service replacement must not be null");  // setup error
        S& ref = *s;
        slot = std::move(s);
        return ref;
    }

    // objects and components
    void registerObject(std::unique_ptr<GameObject> obj, GameObject* parent);
    void registerComponent(GameObject& obj, Component& c);
    void activeChanged(GameObject& obj);
    void reparent(GameObject& obj, GameObject* parent);
    void awakeComponent(Component& c);
    void endBuild();
    void stopRoutinesOf(Component& c);
    void destroyObjectNow(GameObject& obj);
    bool componentAlive(std::uint32_t index, std::uint32_t gen) const {
        return index < componentTable_->gens.size() && componentTable_->gens[index] == gen;
    }
    void scheduleCall(Component& c, void (Component::*op)(), std::function<void()> fn, double seconds);

    // frame steps
    void runPumps();
    void runDelayedCalls();
    void runStarts();
    void runUpdates();
    void runRoutines();
    void runDestroys();
    void applyPendingScreen();
    void loadNow(const std::string& name);
    void compactUpdateList();

    // routines
    void resumeRoutine(detail::RoutineRecord& r);
    void releaseRoutine(detail::RoutineRecord& r);

    // clocks
    std::int64_t realTicks_{0};
    std::int64_t gameTicks_{0};
    std::int64_t realDelta_{0};
    std::int64_t gameDelta_{0};
    double timeScale_{1.0};
    std::uint64_t frameCount_{0};
    bool inFrame_{false};
    int callbackDepth_{0};
    int buildDepth_{0};
    bool paused_{false};

    // objects
    std::shared_ptr<LiveTable> objectTable_;
    std::shared_ptr<LiveTable> componentTable_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // by slot
    std::vector<std::uint32_t> freeObjectSlots_;
    std::vector<std::uint32_t> freeComponentSlots_;
    std::size_t liveObjects_{0};
    std::vector<GameObject*> roots_;
    std::vector<Component*> updateList_;  // creation order; null where destroyed
    bool updateListDirty_{false};
    std::vector<Component*> pendingBuild_;  // created inside a build scope, awaiting awake
    struct PendingStart {
        Component* component;
        std::uint32_t index;
        std::uint32_t gen;
    };
    std::vector<PendingStart> pendingStart_;
    std::vector<ObjectRef> destroyMarked_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // freed at the end of the frame

    // delayed calls
    // Large batches are sorted into one run; a few calls at a time go to the heap. Step 3
    // takes the earlier of the two fronts.
    std::vector<DelayKey> delayHeap_;    // min-heap on (due, seq)
    std::vector<DelayKey> delaySorted_;  // ascending (due, seq) from delaySortedHead_
    std::size_t delaySortedHead_{0};
    std::vector<DelayKey> incoming_;  // scheduled since step 3 last ran
    std::vector<DelayedCall> delayPayloads_;
    std::vector<std::uint32_t> freeDelayPayloads_;
    std::uint64_t delaySeq_{0};

    // routines
    std::vector<std::unique_ptr<detail::RoutineRecord>> routines_;
    std::vector<std::uint32_t> freeRoutines_;
    std::size_t liveRoutines_{0};

    // pumps
    std::vector<Pump> pumps_;
    PumpToken nextPump_{0};

    // screens
    ScreenRegistry screens_;
    std::string currentScreen_;
    std::optional<std::string> pendingScreen_;

    // services and state
    std::unique_ptr<LogSink> logSink_;
    std::map<std::string, std::unique_ptr<Catalog>, std::less<>> catalogs_;
    std::unique_ptr<TextResources> text_;
    std::unique_ptr<DataFolder> dataFolder_;
    std::unique_ptr<SystemLanguage> language_;
    std::unique_ptr<LinkOpener> links_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<AppControl> app_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<WebTransfer> web_;
    ClipLibrary clips_;
    AudioMixer mixer_;
    AudioListener listener_;

    bool shuttingDown_{false};
    bool inert_{false};

    // The runtime of detached components (inert stand-ins): never current, never framed.
    static Runtime& inert();
    struct InertTag {};
    explicit Runtime(InertTag);
    void initServices();
};

}  // namespace engine
