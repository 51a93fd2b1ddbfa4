#pragma once

#include "platform/core/assert.h"
#include "platform/core/frame.h"
#include "platform/core/game_object.h"
#include "platform/core/invoke.h"
#include "platform/core/providers.h"
#include "platform/core/ready_bits.h"
#include "platform/core/routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WorldDef {
    /// Frame time used when Step() is called without a measured time (headless runs), seconds.
    float fixedFrameTime = 1.0f / 60.0f;
    /// Length of one physics step, seconds.
    float fixedDeltaTime = 0.02f;
    /// Longest real frame time taken into account, seconds.
    float maxFrameTime = 1.0f / 3.0f;
};

/// The running game: every scene object, the frame loop, game time, routines, invocations and the systems
/// that hold the rest of its state (physics, input, audio, the random generator, the screen, the registries
/// of cameras, canvases, renderers and pools). Several worlds may live side by side on one thread (the peers
/// of an online test); none sees another's objects or systems.
///
/// The static facades (Time, Random, Screen, Input, Physics, SceneManager, Camera::main, ...) are shortcuts
/// to the current world. A world is current while it runs anything itself: its frame, a scene change, the
/// lifecycle hooks of what it builds, activates or destroys. Between those, the current world is the last
/// one constructed that is still alive, or the one a WorldScope names.
class World {
public:
    explicit World(WorldDef def = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    /// The current world of this thread; asserts that one exists.
    static World& Current();
    static World* TryCurrent();
    /// The live world of this thread that issued ids with this serial, or nullptr.
    static World* WithSerial(uint32_t serial);

    // ---- Objects ----

    /// Creates an active, empty object under `parent` (nullptr: the scene root).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Destroys the object and its descendants at the end of this frame.
    void Destroy(GameObject& object);
    /// The live object of an id of this world, or nullptr (also for an id of another world).
    GameObject* Resolve(ObjectId id) const;
    /// Root objects of the scene in creation order; valid until objects are created or destroyed.
    const std::vector<GameObject*>& roots() const { return m_roots; }
    /// Finds an active root-level or nested object by name, depth first; nullptr when none.
    GameObject* Find(std::string_view name) const;
    size_t objectCount() const { return m_liveObjects; }

    /// Builds objects without running their lifecycle: while a template or scene is under construction,
    /// Awake and OnEnable wait until the outermost construction ends, then run for everything built that is
    /// active in the hierarchy (first every Awake, then every OnEnable).
    void BeginConstruction();
    void EndConstruction();

    // ---- The frame ----

    /// Runs one frame with the fixed headless frame time.
    void Step();
    /// Runs one frame with a measured real frame time in seconds (clamped to maxFrameTime).
    void Step(float realDeltaTime);
    /// Runs frames until `seconds` of scaled game time have passed (at least one frame).
    void Advance(float seconds);

    Phase phase() const { return m_phase; }

    /// True when a window draws this world's frames. Work that only serves the picture (cosmetic motion,
    /// floating labels, flashes) stops in a world nobody draws, so a headless match does none of it.
    bool drawn() const { return m_drawn; }
    void SetDrawn(bool drawn) { m_drawn = drawn; }

    /// Tells every live component that the application was paused (true) or resumed (false). The window
    /// calls it when it is minimized, loses focus or goes to the background, and again when it comes back.
    void ApplicationPause(bool paused);

    // ---- Time ----

    double time() const { return m_time; }
    float deltaTime() const { return m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    double realTime() const { return m_realTime; }
    float timeScale() const { return m_timeScale; }
    void SetTimeScale(float scale);
    float fixedDeltaTime() const { return m_def.fixedDeltaTime; }
    uint64_t frameCount() const { return m_frame; }
    const WorldDef& def() const { return m_def; }

    // ---- Routines and invocations ----

    RoutineScheduler& routines() { return m_routines; }
    InvokeScheduler& invocations() { return m_invocations; }

    // ---- Systems ----
    //
    // Everything a world owns besides its objects is one of its systems, reached only through the world:
    // `world.GetSystem<T>()` for one that may be missing (physics, navigation), `world.EnsureSystem<T>()`
    // for one that every world has, made on first use (input, audio, the random generator, the screen,
    // registries). A component reaches its own world with `world()`.

    /// Adds a system; it joins every phase after the systems added before it. Asserts if one of the type
    /// is already there.
    template <class T, class... Args> T& AddSystem(Args&&... args) {
        const size_t slot = SystemSlot<T>();
        ENGINE_ASSERT(!GetSystem<T>(), "a world holds one system of each type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        ref.System::m_world = this;
        if (m_systemsBySlot.size() <= slot) {
            m_systemsBySlot.resize(slot + 1, nullptr);
        }
        m_systemsBySlot[slot] = &ref;
        m_systems.push_back(std::move(owned));
        for (std::vector<System*>& phase : m_phaseSystems) {
            phase.push_back(&ref);
        }
        return ref;
    }
    /// The world's system of type T, or nullptr when none was added.
    template <class T> T* GetSystem() const {
        const size_t slot = SystemSlot<T>();
        return slot < m_systemsBySlot.size() ? static_cast<T*>(m_systemsBySlot[slot]) : nullptr;
    }
    /// The world's system of type T, added (default-constructed) on first use.
    template <class T> T& EnsureSystem() {
        T* existing = GetSystem<T>();
        return existing ? *existing : AddSystem<T>();
    }

    /// The game components that answer lower layers' interfaces in this world.
    Providers& providers() { return m_providers; }

    // ---- Scenes ----

    /// Destroys every object of the current scene and builds another with `build`, at the very end of this
    /// frame (or at once when no frame runs). Game time restarts at 0. Class-wide state is untouched.
    void RequestSceneChange(std::string name, std::function<void(World&)> build);
    const std::string& sceneName() const { return m_sceneName; }
    bool sceneChangePending() const { return m_pendingScene != nullptr; }

    // ---- Called by GameObject and Component ----
    void OnComponentAttached(Component& component);
    void RefreshActivation(GameObject& root);
    void RefreshLive(Component& component);
    void MarkReady(Component& component); ///< copies whether it is due into the lists' bits

private:
    friend class Transform;
    friend class WorldScope;

    /// A small index per system type, the same in every world, so a lookup is one vector read.
    static size_t NextSystemSlot();
    /// Calls `hook` on the phase's systems, then drops those that turned out to leave it empty.
    template <class Hook> void RunSystems(SystemPhase phase, Hook hook);
    template <class T> static size_t SystemSlot() {
        static const size_t slot = NextSystemSlot();
        return slot;
    }

    struct Slot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    struct PendingScene {
        std::string name;
        std::function<void(World&)> build;
    };

    void RunFrame(float unscaledDelta);
    void RunStartsAndUpdates();
    void RunLateUpdates();
    void FlushDestroys();
    void DestroyNow(GameObject& object);
    void UnloadScene();
    void ApplySceneChange();
    void Awaken(const std::vector<GameObject*>& objects);
    void CollectHierarchy(GameObject& root, std::vector<GameObject*>& out);
    void CompactLists();

    WorldDef m_def;
    uint32_t m_serial = 0;    ///< tags the ids of this world's objects, so an id never resolves in another world
    World* m_older = nullptr; ///< the live world of this thread made before this one

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
    std::vector<GameObject*> m_roots;
    size_t m_liveObjects = 0;

    std::vector<Component*> m_updateList;
    std::vector<Component*> m_lateList;
    // Beside each list, one bit per entry: due (live, started, not held). The frame touches only the components due,
    // not the hundreds of pooled ones waiting inactive.
    ReadyBits m_updateReady;
    ReadyBits m_lateReady;
    std::vector<Component*> m_startQueue;
    std::vector<Component*> m_starting; ///< the start queue being worked through, kept for its storage
    bool m_startMayBeDue = false;       ///< a component waiting to start became live since the last pass
    std::vector<GameObject*> m_destroyQueue;
    // Entries cleared (null) in each list since it was last closed up.
    size_t m_updateHoles = 0;
    size_t m_lateHoles = 0;
    uint64_t m_nextSerial = 1;

    int m_constructionDepth = 0;
    std::vector<GameObject*> m_constructed;

    RoutineScheduler m_routines;
    InvokeScheduler m_invocations;

    std::vector<std::unique_ptr<System>> m_systems;
    std::vector<System*> m_systemsBySlot;
    /// Per phase (FixedStep, Network, Input, Animate, Draw), the systems still taking part, in order.
    std::vector<System*> m_phaseSystems[kSystemPhaseCount];
    Providers m_providers;

    std::unique_ptr<PendingScene> m_pendingScene;
    std::string m_sceneName;

    Phase m_phase = Phase::EndOfFrame;
    bool m_inFrame = false;
    bool m_drawn = false;
    double m_time = 0.0;
    double m_realTime = 0.0;
    float m_deltaTime = 0.0f;
    float m_unscaledDeltaTime = 0.0f;
    float m_timeScale = 1.0f;
    double m_fixedAccumulator = 0.0;
    uint64_t m_frame = 0;
};

/// Makes a world the current one of this thread until the scope ends, then restores the one before. Code
/// that drives one of several worlds from outside its frame (the peers of a test) wraps facade calls in it.
class WorldScope {
public:
    explicit WorldScope(World& world);
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;
    ~WorldScope();

private:
    World* m_previous;
};

/// Game time as the game code reads it. Timers in the game are absolute values of `time()`.
struct Time {
    /// Scaled game time since the scene started, seconds.
    static float time() { return float(World::Current().time()); }
    /// Scaled duration of this frame, seconds (0 while paused).
    static float deltaTime() { return World::Current().deltaTime(); }
    static float unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
    static float timeScale() { return World::Current().timeScale(); }
    static void SetTimeScale(float scale) { World::Current().SetTimeScale(scale); }
    static float fixedDeltaTime() { return World::Current().fixedDeltaTime(); }
    static uint64_t frameCount() { return World::Current().frameCount(); }
};

} // namespace engine
