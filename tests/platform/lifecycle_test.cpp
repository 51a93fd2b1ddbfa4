/*
 * Records the order in which hooks, systems and lookups behave as objects are created, switched,
 * moved in the hierarchy and destroyed. Probe components write "tag:hook" into a shared list,
 * which the fixture points at its own vector for the length of a test. A test usually sets up its
 * objects, steps the world, throws the setup's events away with Take, acts, and compares the new
 * list exactly. Both the order and the absence of extra events are therefore checked. Later tests
 * cover registries, handles, lookups and transforms through the same world.
 */
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/scene/template.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Set by the fixture between SetUp and TearDown and null at other times. Code that writes to it
// without a check, such as Destroyer and the test systems, must run within that span.
std::vector<std::string>* g_events = nullptr;

// Overrides the hooks under test and does nothing but note them, so the event list is a full
// account of the calls it got.
struct Probe : Component {
    explicit Probe(std::string t) : tag(std::move(t)) {}
    std::string tag;
    void Note(const char* what) {
        // Hooks that run while the fixture is being taken apart find null here and write nothing.
        if (g_events) {
            g_events->push_back(tag + ":" + what);
        }
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
};

using Events = std::vector<std::string>;

// Destroys its target in its first Update, inside the frame.
struct Destroyer : Component {
    GameObject* target = nullptr;
    void Update() override {
        if (target) {
            // The pointer is cleared as it is read, so the request is made once and later updates
            // do not touch an object that is gone.
            world().Destroy(*std::exchange(target, nullptr));
            g_events->push_back("requested");
        }
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // `events` is declared after `world` and so dies before it; with the pointer cleared, no hook
    // can write into the dead vector.
    void TearDown() override { g_events = nullptr; }
    // Hands over what was noted and leaves the list empty, so each comparison covers just the
    // events since the last call.
    Events Take() { return std::exchange(events, {}); }

    World world;
    Events events;
};

// Each case does something to a live, started object "a" (with child "b") and lists the hooks it expects.
struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; they get what they
    // need as arguments or from g_events.
    void (*act)(World&, GameObject& a, GameObject& b);
    Events expected;
};

class LifecycleCases : public LifecycleTest, public ::testing::WithParamInterface<Case> {};

// The first step lets both probes start, and Take drops those events, so a case sees only what its
// own action causes. Parent and child each carry one probe named after them.
TEST_P(LifecycleCases, RunsExactlyTheExpectedHooks) {
    GameObject& a = world.CreateObject("a");
    a.AddComponent<Probe>("a");
    GameObject& b = world.CreateObject("b", &a.transform());
    b.AddComponent<Probe>("b");
    world.Step();
    Take();
    GetParam().act(world, a, b);
    EXPECT_EQ(Take(), GetParam().expected) << GetParam().what;
}

// In the expected lists a parent comes before its child, and each hook runs through both objects
// before the next hook begins. The function at the end turns each description into a test name.
INSTANTIATE_TEST_SUITE_P(Transitions, LifecycleCases,
                         ::testing::Values(Case{"a frame",
                                                [](World& w, GameObject&, GameObject&) { w.Step(); },
                                                {"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}},
                                           Case{"deactivate parent",
                                                [](World&, GameObject& a, GameObject&) { a.SetActive(false); },
                                                {"a:OnDisable", "b:OnDisable"}},
                                           Case{"deactivate then frame",
                                                [](World& w, GameObject& a, GameObject&) {
                                                    // Nothing but the two OnDisable events may appear:
                                                    // the frame that follows finds no live component.
                                                    a.SetActive(false);
                                                    w.Step();
                                                },
                                                {"a:OnDisable", "b:OnDisable"}},
                                           Case{"reactivate",
                                                [](World&, GameObject& a, GameObject&) {
                                                    a.SetActive(false);
                                                    a.SetActive(true);
                                                },
                                                {"a:OnDisable", "b:OnDisable", "a:OnEnable", "b:OnEnable"}},
                                           Case{"child inactive under inactive parent stays quiet",
                                                [](World&, GameObject& a, GameObject& b) {
                                                    // An object is live when it and its parents are all
                                                    // switched on. The child's own switch is off, so
                                                    // bringing the parent back does not bring it back.
                                                    b.SetActive(false);
                                                    a.SetActive(false);
                                                    a.SetActive(true);
                                                },
                                                {"b:OnDisable", "a:OnDisable", "a:OnEnable"}},
                                           Case{"disable component only",
                                                [](World& w, GameObject& a, GameObject&) {
                                                    // Switches one component and not its object, so the
                                                    // child goes on as before.
                                                    a.GetComponent<Probe>()->SetEnabled(false);
                                                    w.Step();
                                                },
                                                {"a:OnDisable", "b:Update", "b:LateUpdate"}},
                                           Case{"destroy outside a frame is at once",
                                                [](World& w, GameObject& a, GameObject&) {
                                                    w.Destroy(a);
                                                    // Noted after Destroy returns, so its place at the
                                                    // end of the list shows that the hooks ran inside
                                                    // the call.
                                                    g_events->push_back("requested");
                                                },
                                                {"a:OnDisable", "b:OnDisable", "a:OnDestroy", "b:OnDestroy",
                                                 "requested"}},
                                           Case{"destroy inside a frame waits for the frame's end",
                                                [](World& w, GameObject& a, GameObject&) {
                                                    // Created last, the destroyer updates after both
                                                    // probes. Its target still gets this frame's
                                                    // LateUpdate, and the disabling and destroying come
                                                    // after that.
                                                    w.CreateObject("destroyer").AddComponent<Destroyer>().target = &a;
                                                    w.Step();
                                                },
                                                {"a:Update", "b:Update", "requested", "a:LateUpdate", "b:LateUpdate",
                                                 "a:OnDisable", "b:OnDisable", "a:OnDestroy", "b:OnDestroy"}},
                                           Case{"reparent under an inactive object",
                                                [](World& w, GameObject&, GameObject& b) {
                                                    // This object has no probe, so the list shows
                                                    // nothing but the child going quiet once its new
                                                    // parent is inactive.
                                                    GameObject& off = w.CreateObject("off");
                                                    off.SetActive(false);
                                                    b.transform().SetParent(&off.transform());
                                                },
                                                {"b:OnDisable"}}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 // GoogleTest allows only letters, digits and underscores in these
                                 // names, so "a frame" becomes "a_frame". The cast matters because
                                 // isalnum is undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// The window's pause and resume reach every live component, and only those: a disabled component and one on
// an inactive object stay quiet.
TEST_F(LifecycleTest, ApplicationPauseAndResumeReachLiveComponentsOnly) {
    GameObject& a = world.CreateObject("a");
    a.AddComponent<Probe>("a");
    a.AddComponent<Probe>("a-off").SetEnabled(false);
    GameObject& b = world.CreateObject("b", &a.transform());
    b.AddComponent<Probe>("b");
    // The object is deactivated below an active parent, so this probe is enabled itself but not
    // live.
    world.CreateObject("c", &b.transform()).AddComponent<Probe>("c").gameObject().SetActive(false);
    world.Step();
    Take();
    world.ApplicationPause(true);
    world.ApplicationPause(false);
    EXPECT_EQ(Take(), (Events{"a:Pause", "b:Pause", "a:Resume", "b:Resume"}));
}

TEST_F(LifecycleTest, NewComponentAwakesAtOnceAndStartsInTheNextUpdatePhase) {
    GameObject& go = world.CreateObject("a");
    go.AddComponent<Probe>("a");
    EXPECT_EQ(Take(), (Events{"a:Awake", "a:OnEnable"}));
    // AddComponent has already run Awake and OnEnable before returning; Start waits for this step,
    // where it comes right before the first Update.
    world.Step();
    EXPECT_EQ(Take(), (Events{"a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, TemplateRunsEveryAwakeBeforeAnyOnEnable) {
    // With plain AddComponent calls each component would awake and be enabled before the next one
    // exists. Instantiate puts that off until the function has returned, so every Awake can count
    // on the whole tree being there. That is also why "hidden" stays silent although its probe is
    // added before the object is switched off.
    Template tmpl{"pair", [](World& w) -> GameObject& {
                      GameObject& root = w.CreateObject("root");
                      root.AddComponent<Probe>("root");
                      w.CreateObject("child", &root.transform()).AddComponent<Probe>("child");
                      GameObject& hidden = w.CreateObject("hidden", &root.transform());
                      hidden.AddComponent<Probe>("hidden");
                      hidden.SetActive(false);
                      return root;
                  }};
    GameObject& root = Instantiate(tmpl, Vec3(1, 2, 3), kIdentity);
    EXPECT_EQ(Take(), (Events{"root:Awake", "child:Awake", "root:OnEnable", "child:OnEnable"}));
    EXPECT_EQ(root.transform().position(), Vec3(1, 2, 3));
    // An object built inactive awakes when first activated.
    root.FindChild("hidden")->SetActive(true);
    EXPECT_EQ(Take(), (Events{"hidden:Awake", "hidden:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentDoesNotStartUntilEnabled) {
    GameObject& go = world.CreateObject("a");
    Probe& p = go.AddComponent<Probe>("a");
    p.SetEnabled(false);
    // The component was live for a moment, but Start must not come in a frame in which it is
    // disabled. It stays owed until the first frame after enabling.
    world.Step();
    EXPECT_EQ(Take(), (Events{"a:Awake", "a:OnEnable", "a:OnDisable"}));
    p.SetEnabled(true);
    world.Step();
    EXPECT_EQ(Take(), (Events{"a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

// Components waiting to start keep their order through frames in which none of them could start.
TEST_F(LifecycleTest, WaitingComponentsStartInTheOrderTheyFirstBecameLive) {
    // "a" becomes live first, which fixes its place in the queue for Start.
    Probe& a = world.CreateObject("a").AddComponent<Probe>("a");
    Probe& b = world.CreateObject("b").AddComponent<Probe>("b");
    a.SetEnabled(false);
    b.SetEnabled(false);
    world.Step();
    world.Step();
    Take();
    // Enabled in the opposite order on purpose: OnEnable follows this order, Start still follows
    // the first one.
    b.SetEnabled(true);
    a.SetEnabled(true);
    world.Step();
    EXPECT_EQ(Take(), (Events{"b:OnEnable", "a:OnEnable", "a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate",
                              "b:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        void Update() override {
            if (!done) {
                // Set before adding, so the spawner makes one probe however many frames run.
                done = true;
                gameObject().AddComponent<Probe>("late");
            }
        }
        bool done = false;
    };
    world.CreateObject("s").AddComponent<Spawner>();
    // The new probe must get neither Start nor LateUpdate in this frame, although the LateUpdate
    // phase is still to come.
    world.Step();
    EXPECT_EQ(Take(), (Events{"late:Awake", "late:OnEnable"}));
    world.Step();
    EXPECT_EQ(Take(), (Events{"late:Start", "late:Update", "late:LateUpdate"}));
}

// Updates keep registration order through switching off and on (and the lists' compaction), and a
// component switched by an earlier one's Update is updated, or not, in that same frame.
TEST_F(LifecycleTest, UpdatesKeepTheirOrderAndFollowSwitchesWithinTheFrame) {
    // Registered between "a" and the other two probes, so its Update runs when "a" has had its
    // turn and "b" and "c" have not.
    struct Switcher : Component {
        Probe* off = nullptr;
        Probe* on = nullptr;
        void Update() override {
            if (off) {
                off->SetEnabled(false);
            }
            if (on) {
                on->SetEnabled(true);
            }
        }
    };
    Probe& a = world.CreateObject("a").AddComponent<Probe>("a");
    Switcher& s = world.CreateObject("s").AddComponent<Switcher>();
    Probe& b = world.CreateObject("b").AddComponent<Probe>("b");
    Probe& c = world.CreateObject("c").AddComponent<Probe>("c");
    world.Step();
    c.SetEnabled(false);
    // A frame with "c" switched off gives the lists a chance to drop it, so its return below tests
    // that it gets its old place back.
    world.Step();
    Take();
    s.off = &b;
    s.on = &c;
    // "b" is switched off before its turn and gets no Update; "c" is switched on before its turn
    // and gets one in the same frame.
    world.Step();
    EXPECT_EQ(Take(), (Events{"a:Update", "b:OnDisable", "c:OnEnable", "c:Update", "a:LateUpdate", "c:LateUpdate"}));
    s.off = &a;
    s.on = &b;
    // "a" has already been updated when it is switched off, so it loses just its LateUpdate. "b"
    // comes back ahead of "c", where it was registered.
    world.Step();
    EXPECT_EQ(Take(), (Events{"a:Update", "a:OnDisable", "b:OnEnable", "b:Update", "c:Update", "b:LateUpdate",
                              "c:LateUpdate"}));
}

// A held component still starts but gets no Update or LateUpdate, through its object being switched off and
// on, and keeps its place: let go by an earlier component's Update, it is updated in that frame, in order.
TEST_F(LifecycleTest, HeldUpdatesAreSkippedAndGoOnInTheirPlace) {
    struct Held : Probe {
        using Probe::Probe;
        // Forwards to HoldUpdates so that the test and the Releaser can switch the hold from
        // outside.
        void Hold(bool hold) { HoldUpdates(hold); }
    };
    struct Releaser : Component {
        Held* target = nullptr;
        void Update() override {
            if (target) {
                target->Hold(false);
            }
        }
    };
    // Created before the held component, so that its Update comes first and the release can still
    // count in the same frame.
    Releaser& r = world.CreateObject("r").AddComponent<Releaser>();
    Held& h = world.CreateObject("h").AddComponent<Held>("h");
    world.CreateObject("p").AddComponent<Probe>("p");
    h.Hold(true);
    Take();
    world.Step();
    EXPECT_EQ(Take(), (Events{"h:Start", "p:Start", "p:Update", "p:LateUpdate"}));
    // Switching the object off and on must not clear the hold.
    h.gameObject().SetActive(false);
    h.gameObject().SetActive(true);
    Take();
    world.Step();
    EXPECT_EQ(Take(), (Events{"p:Update", "p:LateUpdate"}));
    // From this frame on the hold is lifted; the component appears ahead of "p", the place it was
    // registered in, and not at the end.
    r.target = &h;
    world.Step();
    EXPECT_EQ(Take(), (Events{"h:Update", "p:Update", "h:LateUpdate", "p:LateUpdate"}));
}

// Destroyed objects and components with no Update leave holes in the lists that are closed up only now and
// then; before and after that, every live component is updated once a frame, in registration order, and a
// new one goes last.
TEST_F(LifecycleTest, UpdatesKeepTheirOrderWhileDestroyedObjectsLeaveHoles) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
        GameObject& go = world.CreateObject("o" + std::to_string(i));
        go.AddComponent<Component>(); // no Update: drops out of the list after its first call
        // The tag is the object's name, so update events can be compared with the list of names
        // below.
        go.AddComponent<Probe>(go.name);
        objects.push_back(&go);
    }
    world.Step();
    Take();
    // The expected order, kept by hand: names are erased where they stand and new ones are added
    // at the end.
    std::vector<std::string> alive;
    for (GameObject* go : objects) {
        alive.push_back(go->name);
    }
    auto updates = [&] {
        Events only;
        for (const std::string& e : Take()) {
            // The colon keeps LateUpdate events out, since "o3:LateUpdate" does not end in
            // ":Update". Cutting 7 characters turns "o3:Update" into "o3".
            if (e.ends_with(":Update")) {
                only.push_back(e.substr(0, e.size() - 7));
            }
        }
        return only;
    };
    // One destroyed per frame, from the front, the middle and the back, with one made each third frame.
    int made = 0;
    for (size_t round : {0u, 5u, 9u, 1u, 3u, 4u, 0u, 2u}) {
        // An index into those still alive, not an object number: the first three rounds take o0,
        // then o6, then o11, the last one left.
        const size_t victim = round % alive.size();
        world.Destroy(*world.Find(alive[victim]));
        alive.erase(alive.begin() + std::ptrdiff_t(victim));
        world.Step();
        // `made` counts rounds, so new objects n3 and n6 come after the third and sixth destroys.
        if (++made % 3 == 0) {
            const std::string name = "n" + std::to_string(made);
            world.CreateObject(name).AddComponent<Probe>(name);
            alive.push_back(name);
            world.Step(); // it starts in this frame
        }
        // Drops everything from the destroying and starting, so the next step is a single ordinary
        // frame in which each live probe must appear once.
        Take();
        world.Step();
        EXPECT_EQ(updates(), alive) << "after " << made << " destroys";
    }
}

// Systems run in the order they were added, in the phases whose hooks they fill; one added by another's hook
// takes part from that same pass, and one with no hooks at all changes nothing.
TEST_F(LifecycleTest, SystemsRunInTheOrderAddedInThePhasesTheyTakePartIn) {
    struct Late : System {
        void Advance(float) override { g_events->push_back("late:Advance"); }
        void Draw() override { g_events->push_back("late:Draw"); }
    };
    struct Reader : System {
        void SampleInput() override { g_events->push_back("reader:SampleInput"); }
        void Draw() override { g_events->push_back("reader:Draw"); }
    };
    struct Idle : System {};
    struct Adder : System {
        void Advance(float) override {
            g_events->push_back("adder:Advance");
            // Without this check every frame would add another Late system.
            if (!world().GetSystem<Late>()) {
                world().AddSystem<Late>();
            }
        }
    };
    world.AddSystem<Reader>();
    world.AddSystem<Idle>();
    world.AddSystem<Adder>();
    for (int frame = 0; frame < 2; ++frame) {
        world.Step();
        // The list is the same for both frames: Late, added during the first Advance pass, already
        // takes part in that pass and in the Draw after it. Idle leaves no trace.
        EXPECT_EQ(Take(), (Events{"reader:SampleInput", "adder:Advance", "late:Advance", "reader:Draw", "late:Draw"}))
            << "frame " << frame;
    }
}

// Registered components as the renderers use them: Add in Awake, Remove in OnDestroy.
struct Listed : Component {
    // Both hooks ask the world for the registry, so they reach the same one the test holds.
    void Awake() override { world().EnsureSystem<Registry<Listed>>().Add(*this); }
    void OnDestroy() override { world().EnsureSystem<Registry<Listed>>().Remove(*this); }
};

TEST_F(LifecycleTest, RegistryKeepsRegistrationOrderAcrossDestroysInOneFrame) {
    Registry<Listed>& listed = world.EnsureSystem<Registry<Listed>>();
    std::vector<Listed*> made;
    for (int i = 0; i < 6; ++i) {
        made.push_back(&world.CreateObject("o" + std::to_string(i)).AddComponent<Listed>());
    }
    // These destroys come outside a frame, so OnDestroy takes each component out at once. Their
    // pointers in `made` must not be followed after this; the checks use just entries 1, 2 and 4.
    world.Destroy(made[0]->gameObject());
    world.Destroy(made[3]->gameObject());
    world.Destroy(made[5]->gameObject());
    world.Step();
    EXPECT_EQ(listed.items(), (std::vector<Listed*>{made[1], made[2], made[4]}));

    // Taken out and put back before anyone looks: the one left is the one put back, at the end.
    listed.Remove(*made[1]);
    listed.Add(*made[1]);
    // From 1, 2, 4: moving 1 to the end gives 2, 4, 1, and this leaves 4, 1. A removal that was
    // still waiting to be carried out must not take the re-added entry with it.
    listed.Remove(*made[2]);
    EXPECT_EQ(listed.items(), (std::vector<Listed*>{made[4], made[1]}));
}

TEST_F(LifecycleTest, HandlesReadAsNoneOnceTheObjectIsGone) {
    GameObject& go = world.CreateObject("a");
    Probe& p = go.AddComponent<Probe>("a");
    const Ref<Probe> ref(&p);
    const Ref<GameObject> obj(&go);
    // A copy of the id, since the object it came from is gone by the time it is looked up.
    const ObjectId id = go.id();
    world.Step();
    world.Destroy(go);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(obj);
    // The freed slot is reused with a new generation: the old id stays none.
    GameObject& next = world.CreateObject("b");
    // The same index with a different object behind it: the generation is what tells the two ids
    // apart, so a stale id cannot reach the newcomer.
    EXPECT_EQ(next.id().index, id.index);
    EXPECT_EQ(world.Resolve(id), nullptr);
    EXPECT_EQ(world.Resolve(next.id()), &next);
}

TEST_F(LifecycleTest, LookupsOnSameObjectParentsAndChildren) {
    GameObject& root = world.CreateObject("root");
    Probe& top = root.AddComponent<Probe>("top");
    GameObject& mid = world.CreateObject("mid", &root.transform());
    GameObject& leaf = world.CreateObject("leaf", &mid.transform());
    Probe& low = leaf.AddComponent<Probe>("low");
    GameObject& off = world.CreateObject("off", &root.transform());
    off.AddComponent<Probe>("off");
    off.SetActive(false);
    EXPECT_EQ(leaf.GetComponent<Probe>(), &low);
    // "mid" has no probe of its own, so the search goes up to the root.
    EXPECT_EQ(mid.GetComponentInParent<Probe>(), &top);
    // The search starts with the object itself, goes down through "mid" to the leaf, and leaves
    // out the inactive object unless true is passed.
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(), (std::vector<Probe*>{&top, &low}));
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 3u);
}

TEST_F(LifecycleTest, WorldTransformsComposeThroughParents) {
    GameObject& root = world.CreateObject("root");
    root.transform().SetPositionAndRotation(Vec3(10, 0, 0), Yaw(90));
    GameObject& child = world.CreateObject("child", &root.transform());
    child.transform().SetLocalPosition(Vec3(0, 0, 2)); // two ahead of a parent facing +x
    // The parent stands at x = 10 and its forward is +x, so two units ahead is x = 12, z = 0.
    const Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 12.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    child.transform().SetParent(nullptr);
    // Detaching keeps the object where it stands in the world: its local position changes from (0,
    // 0, 2) to the world position, with x at 12.
    EXPECT_NEAR(child.transform().localPosition().x, 12.0f, 1e-5f);
}

} // namespace
} // namespace engine
