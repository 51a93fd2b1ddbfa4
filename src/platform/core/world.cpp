/*
 * Owns a world's objects and runs its frame in a fixed order of phases, from time and fixed steps
 * through updates, timers and drawing to the end-of-frame work. Objects live in slots addressed by
 * an index, a generation and the world's serial, so a stale id resolves to nullptr. RefreshLive
 * turns changes of activation, enabling and destruction into OnEnable and OnDisable calls, and
 * feeds the start queue and the ready bits that the update passes walk. Destroys and scene changes
 * asked for during a frame wait until its end, so the passes can work with plain pointers.
 */
#include "platform/core/world.h"

#include "platform/core/log.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace engine {
namespace {

// Worlds are used on the thread that made them; each thread keeps its own current world and a list of its
// live worlds, newest first, linked through the worlds themselves so nothing here needs destroying.
thread_local World* t_current = nullptr;
thread_local World* t_newest = nullptr;

std::atomic<uint32_t> g_nextSerial{1};
std::atomic<size_t> g_nextSystemSlot{0};

} // namespace

GameObject* Resolve(ObjectId id) {
    const World* w = World::WithSerial(id.world);
    return w ? w->Resolve(id) : nullptr;
}

WorldScope::WorldScope(World& world) : m_previous(t_current) {
    t_current = &world;
}

WorldScope::~WorldScope() {
    t_current = m_previous;
}

World::World(WorldDef def) : m_def(def), m_serial(g_nextSerial++), m_older(t_newest) {
    m_slots.emplace_back(); // slot 0 is never used, so index 0 with generation 0 is always none
    t_newest = this;
    t_current = this;
}

World::~World() {
    {
        // The scope ends before the unlinking below: the teardown hooks run with this world
        // current, and the previous current world is back when t_current is tested.
        WorldScope scope(*this);
        UnloadScene();
        for (std::vector<System*>& phase : m_phaseSystems) {
            phase.clear();
        }
        m_systems.clear();
    }
    for (World** link = &t_newest; *link; link = &(*link)->m_older) {
        if (*link == this) {
            *link = m_older;
            break;
        }
    }
    if (t_current == this) {
        t_current = t_newest;
    }
}

World& World::Current() {
    ENGINE_ASSERT(t_current, "no World exists");
    return *t_current;
}

World* World::TryCurrent() {
    return t_current;
}

World* World::WithSerial(uint32_t serial) {
    for (World* w = t_newest; w; w = w->m_older) {
        if (w->m_serial == serial) {
            return w;
        }
    }
    return nullptr;
}

size_t World::NextSystemSlot() {
    return g_nextSystemSlot++;
}

// ---------------------------------------------------------------------------------------------------------
// Objects

GameObject& World::CreateObject(std::string name, Transform* parent) {
    uint32_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.front();
        m_freeSlots.erase(m_freeSlots.begin());
    } else {
        index = uint32_t(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *slot.object;
    go.m_id = ObjectId{index, slot.generation, m_serial};
    ++m_liveObjects;
    if (parent) {
        // Linked directly, without SetParent: the local values are left alone and the object does
        // not pass through the root list.
        go.m_transform.m_parent = parent;
        parent->m_children.push_back(&go.m_transform);
        go.m_activeInHierarchy = parent->gameObject().m_activeInHierarchy;
    } else {
        m_roots.push_back(&go);
    }
    if (m_constructionDepth > 0) {
        go.m_constructing = true;
        m_constructed.push_back(&go);
    }
    return go;
}

GameObject* World::Resolve(ObjectId id) const {
    if (id.world != m_serial || id.index == 0 || id.index >= m_slots.size()) {
        return nullptr;
    }
    const Slot& slot = m_slots[id.index];
    // If a destroyed object's id has generation 3, its slot has moved on to 4, so the id does not
    // reach a new object in the same slot.
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

GameObject* World::Find(std::string_view name) const {
    for (GameObject* root : m_roots) {
        if (!root->activeInHierarchy()) {
            continue;
        }
        if (root->name == name) {
            return root;
        }
        if (GameObject* found = root->FindChild(name); found && found->activeInHierarchy()) {
            return found;
        }
    }
    return nullptr;
}

void World::Destroy(GameObject& object) {
    WorldScope scope(*this);
    if (object.m_destroying) {
        return;
    }
    std::vector<GameObject*> all;
    CollectHierarchy(object, all);
    for (GameObject* go : all) {
        // The whole hierarchy is flagged at once, so a later Destroy of a child returns above
        // instead of queueing an object that its parent's destruction frees.
        go->m_destroying = true;
    }
    m_destroyQueue.push_back(&object);
    if (!m_inFrame) {
        FlushDestroys();
    }
}

// Parents come before their children; activation reads the list forwards and DestroyNow frees it
// backwards.
void World::CollectHierarchy(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.m_transform.m_children) {
        CollectHierarchy(child->gameObject(), out);
    }
}

void World::ApplicationPause(bool paused) {
    WorldScope scope(*this);
    // Collected first: a component may leave the scene or build objects while it hears the pause.
    std::vector<GameObject*> all;
    for (GameObject* root : m_roots) {
        CollectHierarchy(*root, all);
    }
    std::vector<ObjectId> ids;
    ids.reserve(all.size());
    for (GameObject* go : all) {
        // Ids instead of pointers: an object destroyed by an earlier object's hook resolves to
        // nullptr and is passed over.
        ids.push_back(go->id());
    }
    for (ObjectId id : ids) {
        GameObject* go = Resolve(id);
        if (!go || go->m_destroying) {
            continue;
        }
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component& c = *go->m_components[i];
            if (c.isActiveAndEnabled()) {
                c.OnApplicationPause(paused);
            }
        }
    }
}

void World::BeginConstruction() {
    ++m_constructionDepth;
}

void World::EndConstruction() {
    WorldScope scope(*this);
    ENGINE_ASSERT(m_constructionDepth > 0, "EndConstruction without BeginConstruction");
    // Inner builds just count down; the outermost one wakes what was built, so an Awake finds the
    // complete structure.
    if (--m_constructionDepth > 0) {
        return;
    }
    std::vector<GameObject*> built;
    // Swapped out first, so a construction begun inside an Awake collects into an empty list of
    // its own.
    built.swap(m_constructed);
    for (GameObject* go : built) {
        go->m_constructing = false;
    }
    // Activation may have changed while building (objects set inactive by a template): recompute it.
    for (GameObject* go : built) {
        const Transform* p = go->m_transform.parent();
        // Creation order puts a parent passed to CreateObject before its child, so the parent's
        // value read here is already recomputed.
        go->m_activeInHierarchy = go->m_activeSelf && (!p || p->gameObject().m_activeInHierarchy);
    }
    Awaken(built);
}

// Runs Awake on every component not yet awake, then OnEnable where it became live. Objects are given in
// hierarchy order; inactive ones are skipped and awake when first activated.
void World::Awaken(const std::vector<GameObject*>& objects) {
    std::vector<Component*> awake;
    for (GameObject* go : objects) {
        if (!go->m_activeInHierarchy || go->m_destroying) {
            continue;
        }
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component* c = go->m_components[i].get();
            if (!c->m_awoken) {
                // Set before the Awake calls below, so a nested activation does not wake the
                // component a second time.
                c->m_awoken = true;
                awake.push_back(c);
            }
        }
    }
    for (Component* c : awake) {
        c->Awake();
    }
    // A separate loop after the Awake calls, so an OnEnable made here can rely on the other
    // components of the batch being awake.
    for (GameObject* go : objects) {
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            RefreshLive(*go->m_components[i]);
        }
    }
}

void World::OnComponentAttached(Component& c) {
    WorldScope scope(*this);
    c.m_serial = m_nextSerial++;
    c.gameObject().transform().Restructured();
    c.m_updateSlot = uint32_t(m_updateList.size());
    m_updateList.push_back(&c);
    m_updateReady.Resize(m_updateList.size());
    c.m_lateSlot = uint32_t(m_lateList.size());
    m_lateList.push_back(&c);
    m_lateReady.Resize(m_lateList.size());
    GameObject& go = c.gameObject();
    if (go.m_constructing) {
        return;
    }
    if (go.m_activeInHierarchy) {
        c.m_awoken = true;
        c.Awake();
        RefreshLive(c);
    }
}

void World::RefreshLive(Component& c) {
    WorldScope scope(*this);
    GameObject& go = c.gameObject();
    if (go.m_constructing || !c.m_awoken) {
        return;
    }
    const bool live = c.m_enabled && go.m_activeInHierarchy && !c.m_destroyed;
    // Hooks fire on a change of m_live alone, so enabling a component on an inactive object, for
    // example, calls nothing.
    if (live == c.m_live) {
        return;
    }
    // Stored before the hook, so a hook that leads to another RefreshLive is compared against the
    // new state.
    c.m_live = live;
    MarkReady(c);
    if (live) {
        if (!c.m_started) {
            // Set even when already queued: a component disabled and enabled again before its
            // Start keeps one queue entry, but the queue has to be looked at again.
            m_startMayBeDue = true;
            if (!c.m_startQueued) {
                c.m_startQueued = true;
                m_startQueue.push_back(&c);
            }
        }
        c.OnEnable();
    } else {
        c.OnDisable();
    }
}

void World::MarkReady(Component& c) {
    const bool ready = c.due();
    // A component dropped for m_noUpdate keeps its old slot number, which after CompactLists may
    // belong to another; the comparison keeps it from touching that one's bit.
    if (c.m_updateSlot < m_updateList.size() && m_updateList[c.m_updateSlot] == &c) {
        m_updateReady.Set(c.m_updateSlot, ready);
    }
    if (c.m_lateSlot < m_lateList.size() && m_lateList[c.m_lateSlot] == &c) {
        m_lateReady.Set(c.m_lateSlot, ready);
    }
}

void World::RefreshActivation(GameObject& root) {
    // Each object's state follows its parent's, so when the root's holds nothing below it changes either
    // (a pooled object, inactive, put under another parent).
    const Transform* parent = root.m_transform.parent();
    if ((root.m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy)) == root.m_activeInHierarchy) {
        return;
    }
    WorldScope scope(*this);
    std::vector<GameObject*> all;
    CollectHierarchy(root, all);
    std::vector<GameObject*> activated;
    std::vector<GameObject*> deactivated;
    for (GameObject* go : all) {
        const Transform* p = go->m_transform.parent();
        // Parents are visited first, so their state read here is already the new one.
        const bool now = go->m_activeSelf && (!p || p->gameObject().m_activeInHierarchy);
        if (now == go->m_activeInHierarchy) {
            continue;
        }
        go->m_activeInHierarchy = now;
        (now ? activated : deactivated).push_back(go);
    }
    for (GameObject* go : deactivated) {
        if (go->m_constructing) {
            continue;
        }
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component& c = *go->m_components[i];
            RefreshLive(c);
            // RefreshLive leaves routines alone; deactivation stops them here, after OnDisable.
            m_routines.StopAll(c);
        }
    }
    std::vector<GameObject*> ready;
    for (GameObject* go : activated) {
        if (!go->m_constructing) {
            ready.push_back(go);
        }
    }
    if (!ready.empty()) {
        Awaken(ready);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The frame

void World::SetTimeScale(float scale) {
    m_timeScale = std::max(0.0f, scale);
}

void World::Step() {
    RunFrame(m_def.fixedFrameTime);
}

void World::Step(float realDeltaTime) {
    // Caps a long stall, which bounds the fixed steps one frame can run at a given time scale; a
    // negative delta counts as 0.
    RunFrame(std::clamp(realDeltaTime, 0.0f, m_def.maxFrameTime));
}

void World::Advance(float seconds) {
    const double end = m_time + double(seconds);
    // At least one frame runs, and a time scale of 0 ends the loop because m_time would stand
    // still. With frames of 0.02 s, Advance(0.1) runs five from time 0: the slack of 1e-6 absorbs
    // the rounding of the sum.
    do {
        Step();
    } while (m_time + 1e-6 < end && m_timeScale > 0.0f);
}

// The position of the phase's bit picks the list: a value of 4 has two trailing zeros, so it
// selects list 2.
template <class Hook> void World::RunSystems(SystemPhase phase, Hook hook) {
    // By index: a system added by another's hook takes part from this same pass, as it is last.
    std::vector<System*>& systems = m_phaseSystems[std::countr_zero(unsigned(phase))];
    bool left = false;
    for (size_t i = 0; i < systems.size(); ++i) {
        System& s = *systems[i];
        hook(s);
        // Read after the hook, so a system marked idle during it leaves this phase's list; the
        // removal waits until the index walk is over.
        left = left || (s.m_idlePhases & phase) != 0;
    }
    if (left) {
        std::erase_if(systems, [phase](const System* s) { return (s->m_idlePhases & phase) != 0; });
    }
}

void World::RunFrame(float unscaledDelta) {
    ENGINE_ASSERT(!m_inFrame, "World::Step called from inside a frame");
    WorldScope scope(*this);
    m_inFrame = true;
    ++m_frame;

    m_phase = Phase::Time;
    m_unscaledDeltaTime = unscaledDelta;
    m_deltaTime = unscaledDelta * m_timeScale;
    m_realTime += double(unscaledDelta);
    m_time += double(m_deltaTime);

    m_phase = Phase::FixedStep;
    m_fixedAccumulator += double(m_deltaTime);
    const double step = double(m_def.fixedDeltaTime);
    // With steps of 0.02 s, a delta of 0.05 runs two and leaves 0.01; the next 0.05 makes 0.06 and
    // runs three. The 1e-9 keeps a sum that rounding left just short of a step from slipping to
    // the next frame.
    while (m_fixedAccumulator + 1e-9 >= step) {
        m_fixedAccumulator -= step;
        RunSystems(kFixedStepPhase, [this](System& s) { s.FixedStep(m_def.fixedDeltaTime); });
    }

    m_phase = Phase::Network;
    RunSystems(kNetworkPhase, [](System& s) { s.DispatchNetwork(); });

    m_phase = Phase::Input;
    RunSystems(kInputPhase, [](System& s) { s.SampleInput(); });

    m_phase = Phase::Update;
    RunStartsAndUpdates();

    m_phase = Phase::Timers;
    m_invocations.RunDue(m_time);
    // After the updates, so a routine that awaits NextFrame during an Update resumes after the
    // next frame's updates.
    m_routines.ResumeTimed(m_time, m_frame);

    m_phase = Phase::Animate;
    RunSystems(kAnimatePhase, [this](System& s) { s.Advance(m_deltaTime); });

    m_phase = Phase::LateUpdate;
    RunLateUpdates();

    m_phase = Phase::Draw;
    RunSystems(kDrawPhase, [](System& s) { s.Draw(); });

    m_phase = Phase::EndOfFrame;
    m_routines.ResumeEndOfFrame(m_frame);
    // Destroys come after the end-of-frame routines, and the lists are compacted after the
    // destroys because those leave holes.
    FlushDestroys();
    CompactLists();
    m_inFrame = false;
    ApplySceneChange();
}

void World::RunStartsAndUpdates() {
    // Start runs for the components that became live before this phase began; components that become
    // live during it start in the next frame.
    // Pooled objects wait in the queue for frames; while none of it became live since the last pass, a
    // pass would start nothing and keep the queue as it is. Swapped with a kept vector, so a pass
    // allocates nothing for them.
    if (m_startMayBeDue) {
        // Cleared before the loop, because a component that becomes live during a Start sets it
        // again for the next frame.
        m_startMayBeDue = false;
        m_starting.swap(m_startQueue);
        for (Component* c : m_starting) {
            if (c->m_destroyed) {
                continue;
            }
            if (!c->m_live) {
                m_startQueue.push_back(c); // still waiting to become live
                continue;
            }
            // Still set on the entries put back above, so RefreshLive does not queue them twice.
            c->m_startQueued = false;
            // An entry is due once started, so this is set before MarkReady, and Update can follow
            // Start in the same frame.
            c->m_started = true;
            MarkReady(*c);
            c->Start();
        }
        m_starting.clear();
    }
    // Entries appended by an Update lie past this count and wait for a later frame.
    const size_t count = m_updateList.size();
    for (size_t i = m_updateReady.Next(0, count); i < count; i = m_updateReady.Next(i + 1, count)) {
        Component* c = m_updateList[i];
        c->Update();
        if (c->m_noUpdate) {
            // A hole instead of an erase keeps the slots of the later entries valid while the walk
            // goes on.
            m_updateList[i] = nullptr;
            m_updateReady.Set(i, false);
            ++m_updateHoles;
        }
    }
}

void World::RunLateUpdates() {
    const size_t count = m_lateList.size();
    for (size_t i = m_lateReady.Next(0, count); i < count; i = m_lateReady.Next(i + 1, count)) {
        Component* c = m_lateList[i];
        c->LateUpdate();
        if (c->m_noLateUpdate) {
            m_lateList[i] = nullptr;
            m_lateReady.Set(i, false);
            ++m_lateHoles;
        }
    }
}

void World::CompactLists() {
    // A hole costs the frame nothing (its bit is clear), while closing them re-numbers every entry: wait
    // until half of the lists are holes, so the pooled objects that come and go cost no walk per frame.
    if ((m_updateHoles + m_lateHoles) * 2 <= m_updateList.size() + m_lateList.size() ||
        m_updateHoles + m_lateHoles == 0) {
        return;
    }
    m_updateHoles = 0;
    m_lateHoles = 0;
    std::erase(m_updateList, nullptr);
    std::erase(m_lateList, nullptr);
    m_updateReady.Resize(m_updateList.size());
    for (uint32_t i = 0; i < m_updateList.size(); ++i) {
        m_updateList[i]->m_updateSlot = i;
        m_updateReady.Set(i, m_updateList[i]->due());
    }
    m_lateReady.Resize(m_lateList.size());
    for (uint32_t i = 0; i < m_lateList.size(); ++i) {
        m_lateList[i]->m_lateSlot = i;
        m_lateReady.Set(i, m_lateList[i]->due());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Destruction and scenes

void World::FlushDestroys() {
    // An OnDestroy may queue more objects; they go into the emptied queue and the loop takes them
    // next.
    while (!m_destroyQueue.empty()) {
        std::vector<GameObject*> queue;
        queue.swap(m_destroyQueue);
        for (GameObject* go : queue) {
            DestroyNow(*go);
        }
    }
}

void World::DestroyNow(GameObject& root) {
    std::vector<GameObject*> all;
    CollectHierarchy(root, all);
    // OnDisable for everything first, then OnDestroy, so no component sees a half-destroyed sibling.
    for (GameObject* go : all) {
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component& c = *go->m_components[i];
            // Makes RefreshLive find the component no longer live, so one that was live gets its
            // OnDisable.
            c.m_destroyed = true;
            RefreshLive(c);
        }
    }
    for (GameObject* go : all) {
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component& c = *go->m_components[i];
            if (c.m_awoken) {
                c.OnDestroy();
            }
            // After OnDestroy, so what the hook itself starts is stopped too.
            m_routines.StopAll(c);
            m_invocations.CancelAll(c);
        }
    }
    std::vector<Component*> gone;
    for (GameObject* go : all) {
        for (auto& c : go->m_components) {
            gone.push_back(c.get());
        }
    }
    // Each component knows its slots, so only its own entries are cleared, not the whole lists scanned.
    for (Component* c : gone) {
        if (c->m_updateSlot < m_updateList.size() && m_updateList[c->m_updateSlot] == c) {
            m_updateList[c->m_updateSlot] = nullptr;
            m_updateReady.Set(c->m_updateSlot, false);
            ++m_updateHoles;
        }
        if (c->m_lateSlot < m_lateList.size() && m_lateList[c->m_lateSlot] == c) {
            m_lateList[c->m_lateSlot] = nullptr;
            m_lateReady.Set(c->m_lateSlot, false);
            ++m_lateHoles;
        }
    }
    std::sort(gone.begin(), gone.end());
    auto isGone = [&](Component* c) { return c && std::binary_search(gone.begin(), gone.end(), c); };
    // The queue holds plain pointers and outlives the components, so they are taken out before the
    // objects are freed.
    std::erase_if(m_startQueue, isGone);

    Transform& t = root.m_transform;
    // Unlinking the root is enough: its descendants are freed along with it, so their links to
    // each other need no care.
    if (t.m_parent) {
        auto& siblings = t.m_parent->m_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
        t.m_parent = nullptr;
    } else {
        auto it = std::find(m_roots.begin(), m_roots.end(), &root);
        if (it != m_roots.end()) {
            m_roots.erase(it);
        }
    }
    // Children first, so no object outlives its parent.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const ObjectId id = (*it)->m_id;
        Slot& slot = m_slots[id.index];
        slot.object.reset();
        // Invalidates the ids handed out for this object before the slot can be reused.
        ++slot.generation;
        m_freeSlots.push_back(id.index);
        --m_liveObjects;
    }
}

void World::RequestSceneChange(std::string name, std::function<void(World&)> build) {
    m_pendingScene = std::make_unique<PendingScene>(PendingScene{std::move(name), std::move(build)});
    if (!m_inFrame) {
        ApplySceneChange();
    }
}

void World::UnloadScene() {
    WorldScope scope(*this);
    // A copy, as destroying a root edits m_roots.
    const std::vector<GameObject*> roots = m_roots;
    for (GameObject* root : roots) {
        Destroy(*root);
    }
    const bool wasInFrame = m_inFrame;
    m_inFrame = true; // destroys requested from OnDestroy are flushed here too
    FlushDestroys();
    m_inFrame = wasInFrame;
    CompactLists();
    m_routines.Clear();
    m_invocations.Clear();
    // Systems outlive the scene and are told last, when its objects are gone.
    for (size_t i = 0; i < m_systems.size(); ++i) {
        m_systems[i]->SceneUnloaded();
    }
}

void World::ApplySceneChange() {
    WorldScope scope(*this);
    while (m_pendingScene) {
        // Moved out before use, so a request made meanwhile cannot free the build function that is
        // running; one made while UnloadScene flushes stays pending for the next round.
        std::unique_ptr<PendingScene> next = std::move(m_pendingScene);
        UnloadScene();
        // Reset between the two scenes: OnDestroy hooks still read the old time, while Awake calls
        // of the new scene read 0. The frame count runs on.
        m_time = 0.0;
        m_fixedAccumulator = 0.0;
        m_sceneName = next->name;
        BeginConstruction();
        next->build(*this);
        EndConstruction();
    }
}

} // namespace engine
