// Lifecycle calls and their order: creation, enabling, first frame, passes, disabling, destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace {
using namespace Engine;

// Records lifecycle calls as "tag.Call" strings and compares their exact order. Recorder
// components append to the list this pointer names, which the fixture sets before each of its
// tests and clears afterwards. A test acts on objects or steps a Runtime, then takes the list, so
// each comparison covers what happened since the last one. The Runtime is local to the test body,
// so the calls made while it is torn down still find the list. The tests at the end look at
// references, type identity and component lookup without recording.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
    std::string _tag;

protected:
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationQuit() override { Add("OnApplicationQuit"); }

private:
    // Uses the pointer unchecked, so a Recorder may receive calls only between SetUp and TearDown.
    void Add(const char* what) { g_calls->push_back(_tag + "." + what); }
};

// No per-frame calls overridden: never visited by the loop.
class Passive : public Behaviour {};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
    // Hands over the recorded calls and leaves the list empty. The vector itself stays in place,
    // so g_calls remains valid.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

TEST_F(LifecycleTest, AddedToActiveObjectWakesAndEnablesAtOnceAndStartsBeforeFirstUpdate) {
    Runtime runtime;
    GameObject& go = GameObject::Create("a");
    go.AddComponent<Recorder>("a");
    // Both calls come from AddComponent itself, before a step has run.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    // 1/60 s frames, 0.02 s physics: frame 1 has no physics step, frame 2 has one.
    runtime.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    runtime.Step();
    // Two frames add up to 0.0333 s, enough for one physics step with 0.0133 s left over. Physics
    // comes before Update, and Start is not repeated.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneLoadCreatesEverythingBeforeEnablingAnything) {
    Runtime runtime;
    SceneManager::RegisterScene("Main", [](Scene& scene) {
        scene.CreateGameObject("a").AddComponent<Recorder>("a");
        GameObject& b = scene.CreateGameObject("b");
        b.AddComponent<Recorder>("b");
        // Created through GameObject::Create instead of the scene, yet it joins the same batch and
        // wakes together with the others.
        GameObject::Create("c", &b.GetTransform()).AddComponent<Recorder>("c");
    });
    bool loadedSeen = false;
    SceneManager::AddSceneLoadedListener([&](Scene& s) {
        loadedSeen = true;
        // Written to the same list, so the listener's place in the order is checked too: after the
        // last OnEnable and before the first Start.
        g_calls->push_back("loaded:" + s.Name());
    });
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    // LoadScene only queues the load; the scene's builder runs in the next step.
    EXPECT_TRUE(Take().empty());
    runtime.Step();
    EXPECT_TRUE(loadedSeen);
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "a.Awake", "b.Awake", "c.Awake", "a.OnEnable", "b.OnEnable", "c.OnEnable",
                          "loaded:Main", "a.Start", "b.Start", "c.Start", "a.Update", "b.Update",
                          "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Main");
}

TEST_F(LifecycleTest, LoadingReplacesSceneButKeepsSurvivingObjects) {
    Runtime runtime;
    SceneManager::RegisterScene("One", [](Scene& s) {
        s.CreateGameObject("keeper").AddComponent<Recorder>("keeper");
        s.CreateGameObject("goner").AddComponent<Recorder>("goner");
    });
    SceneManager::RegisterScene("Two", [](Scene& s) { s.CreateGameObject("new"); });
    SceneManager::LoadScene("One");
    runtime.Step();
    // The search guards the index below: with no Recorder in the scene, the root list might be
    // empty. Roots stand in order of creation, so the first is the keeper.
    GameObject* keeper =
        SceneManager::FindObjectOfType<Recorder>() != nullptr
            ? &SceneManager::ActiveScene().RootObjects()[0]->GetTransform().GetGameObject()
            : nullptr;
    ASSERT_NE(keeper, nullptr);
    SceneManager::DontDestroyOnLoad(*keeper);
    // Drops the calls of the first scene, so that the counts below concern the change of scene
    // alone.
    Take();
    SceneManager::LoadScene("Two");
    runtime.Step();
    const auto c = Take();
    EXPECT_EQ(std::count(c.begin(), c.end(), "goner.OnDestroy"), 1);
    EXPECT_EQ(std::count(c.begin(), c.end(), "keeper.OnDestroy"), 0);
    // One Update and no OnDestroy: the same component lived on through the load and took part in
    // that frame.
    EXPECT_EQ(std::count(c.begin(), c.end(), "keeper.Update"), 1);
    // A surviving object is not listed among the new scene's roots, though a search by type still
    // finds it.
    ASSERT_EQ(SceneManager::ActiveScene().RootObjects().size(), 1u);
    EXPECT_EQ(SceneManager::ActiveScene().RootObjects()[0]->Name(), "new");
    EXPECT_EQ(SceneManager::FindObjectOfType<Recorder>()->_tag, "keeper");
}

TEST_F(LifecycleTest, UnknownSceneIsAnErrorAndChangesNothing) {
    Runtime runtime;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    runtime.Step();
    // The name of the scene a runtime has before one is loaded; the failed load leaves it active.
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Untitled");
}

TEST_F(LifecycleTest, EnabledNeedsBothOwnFlagAndActiveObject) {
    Runtime runtime;
    GameObject& parent = GameObject::Create("p");
    GameObject& child = GameObject::Create("c", &parent.GetTransform());
    auto& r = child.AddComponent<Recorder>("c");
    Take();
    parent.SetActive(false);
    EXPECT_FALSE(r.IsActiveAndEnabled());
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
    // Already disabled through the parent, so switching the own flag off must not send a second
    // OnDisable. The empty list below covers this call as well.
    r.SetEnabled(false);
    parent.SetActive(true);  // own flag still off: nothing
    EXPECT_TRUE(Take().empty());
    r.SetEnabled(true);
    EXPECT_TRUE(r.IsActiveAndEnabled());
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
    runtime.Step();
    // No step has run before, so Start is still due, and it comes ahead of the first Update.
    EXPECT_EQ(Take().front(), "c.Start");
}

// The own flag switched off and on again wherever the object stands: enabled only while the
// object is active in the hierarchy, however it got there.
TEST_F(LifecycleTest, TheOwnFlagEnablesOnlyWhileTheObjectIsActiveInTheHierarchy) {
    struct Case {
        const char* name;
        // Rearranges the hierarchy before the flag is switched. The object starts as a child of
        // the active parent.
        void (*arrange)(GameObject& inactive, GameObject& active, GameObject& object);
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"under an active parent", [](GameObject&, GameObject&, GameObject&) {}, true},
        {"its parent deactivated",
         [](GameObject&, GameObject& active, GameObject&) { active.SetActive(false); }, false},
        {"its parent deactivated and activated again",
         [](GameObject&, GameObject& active, GameObject&) {
             active.SetActive(false);
             active.SetActive(true);
         },
         true},
        {"moved under an inactive parent",
         [](GameObject& inactive, GameObject&, GameObject& object) {
             object.GetTransform().SetParent(&inactive.GetTransform());
         },
         false},
        {"moved under an inactive parent and out again",
         [](GameObject& inactive, GameObject&, GameObject& object) {
             object.GetTransform().SetParent(&inactive.GetTransform());
             // Back at the root it has no inactive parent left, and its own active flag was never
             // touched.
             object.GetTransform().SetParent(nullptr);
         },
         true},
        {"itself deactivated",
         [](GameObject&, GameObject&, GameObject& object) { object.SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        // A new world for each case. What its teardown records at the end of the loop body is
        // dropped by the next case's Take.
        Runtime runtime;
        GameObject& inactive = GameObject::Create("inactive");
        inactive.SetActive(false);
        GameObject& active = GameObject::Create("active");
        GameObject& object = GameObject::Create("o", &active.GetTransform());
        auto& r = object.AddComponent<Recorder>("o");
        c.arrange(inactive, active, object);
        // Switched off before the list is emptied, so that only the calls caused by switching on
        // are compared, whatever the arrangement sent.
        r.SetEnabled(false);
        Take();
        r.SetEnabled(true);
        EXPECT_EQ(r.IsActiveAndEnabled(), c.enabled) << c.name;
        EXPECT_EQ(Take(),
                  c.enabled ? std::vector<std::string>{"o.OnEnable"} : std::vector<std::string>{})
            << c.name;
    }
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesOnFirstActivation) {
    Runtime runtime;
    GameObject& go = GameObject::Create("a");
    go.SetActive(false);
    go.AddComponent<Recorder>("a");
    runtime.Step();
    // An inactive object gets no calls, not even Awake, however many components it holds.
    EXPECT_TRUE(Take().empty());
    go.SetActive(true);
    // Activation sends both calls at once, without waiting for a step.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAfterTheFramesPasses) {
    Runtime runtime;
    GameObject& go = GameObject::Create("a");
    go.AddComponent<Recorder>("a");
    GameObject::Create("child", &go.GetTransform()).AddComponent<Recorder>("child");
    runtime.Step();
    Take();
    Ref<GameObject> ref(go);
    // Destroy only queues the object; it stays alive and takes part in the next step until that
    // step ends.
    Object::Destroy(&go);
    EXPECT_TRUE(ref.IsAlive());
    runtime.Step();
    EXPECT_FALSE(ref.IsAlive());
    // The second frame, so it includes a physics step. Parents come before children in each pass,
    // and both components are disabled before either is destroyed.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "child.FixedUpdate", "a.Update",
                                                "child.Update", "a.LateUpdate", "child.LateUpdate",
                                                "a.OnDisable", "child.OnDisable", "a.OnDestroy",
                                                "child.OnDestroy"}));
    EXPECT_TRUE(SceneManager::ActiveScene().RootObjects().empty());
}

TEST_F(LifecycleTest, AQueuedObjectThatGoesWithItsSceneFirstIsSkipped) {
    Runtime runtime;
    SceneManager::RegisterScene("Next", [](Scene&) {});
    GameObject& go = GameObject::Create("a");
    go.AddComponent<Recorder>("a");
    // The object is now claimed twice, by the destroy queue and by the scene that is about to be
    // replaced. It must be torn down once, so its queue entry has to be passed over.
    Object::Destroy(&go);
    SceneManager::LoadScene("Next");
    runtime.Step();  // the load tears the object down before the frame's end
    const auto c = Take();
    EXPECT_EQ(std::count(c.begin(), c.end(), "a.OnDestroy"), 1);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Next");
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    Runtime runtime;
    GameObject& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>("a");
    go.AddComponent<Passive>();
    Ref<Recorder> ref(r);
    // Given a component, Destroy removes just that one; the second component shows that the object
    // and its other parts stay.
    Object::Destroy(&r);
    runtime.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go.GetComponent<Passive>(), nullptr);
}

TEST_F(LifecycleTest, QuitDeliversApplicationQuitThenTearsDown) {
    {
        // The inner scope ends the runtime, and with it the world, before the calls are read. Quit
        // itself sets the request at once.
        Runtime runtime;
        GameObject::Create("a").AddComponent<Recorder>("a");
        Take();
        Application::Quit();
        EXPECT_TRUE(Application::QuitRequested());
    }
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"a.OnApplicationQuit", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectsKeptUntilLastQuitAndGoAfterAllOthersMostRecentFirst) {
    {
        Runtime runtime;
        GameObject& registry = GameObject::Create("registry");
        registry.AddComponent<Recorder>("registry");
        // Kept first, so it goes last: kept objects leave in the reverse of the order in which
        // they were registered.
        SceneManager::KeepUntilLast(registry);
        // Being kept until last outranks surviving loads: the registry does not go with b, which
        // only survives loads.
        SceneManager::DontDestroyOnLoad(registry);
        GameObject& world = GameObject::Create("world");
        world.AddComponent<Recorder>("world");
        SceneManager::KeepUntilLast(world);
        // A repeated registration must not send the object its quit or destroy calls twice.
        SceneManager::KeepUntilLast(world);  // once is enough
        GameObject& a = GameObject::Create("a");
        a.AddComponent<Recorder>("a");
        GameObject::Create("child", &a.GetTransform()).AddComponent<Recorder>("child");
        GameObject& b = GameObject::Create("b");
        b.AddComponent<Recorder>("b");
        SceneManager::DontDestroyOnLoad(b);
        Take();
    }
    // The ordinary objects all hear of the quit before the first of them is disabled. Then a goes
    // with its child, and b follows as a survivor of loads. Each kept object goes through quit,
    // disable and destroy by itself, so the registry is still whole while the world shuts down.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{
                  "a.OnApplicationQuit", "child.OnApplicationQuit", "b.OnApplicationQuit",
                  "a.OnDisable", "child.OnDisable", "a.OnDestroy", "child.OnDestroy", "b.OnDisable",
                  "b.OnDestroy", "world.OnApplicationQuit", "world.OnDisable", "world.OnDestroy",
                  "registry.OnApplicationQuit", "registry.OnDisable", "registry.OnDestroy"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowAccumulatedScaledTime) {
    Runtime runtime;
    int steps = 0;
    struct Counter : Behaviour {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void FixedUpdate() override {
            ++*n;
            // During a physics step DeltaTime is the fixed 0.02 s, at half time scale too; the
            // scale changes how many steps run and not how long each one is.
            EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.02);
        }
    };
    GameObject::Create("a").AddComponent<Counter>(&steps);
    runtime.RunFrames(60);  // one second
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50 steps.
    EXPECT_EQ(steps, 50);
    Time::SetTimeScale(0.5);
    runtime.RunFrames(60);
    // Half scale turns the second into 0.5 s of game time, so 25 more steps.
    EXPECT_EQ(steps, 75);
    Time::SetTimeScale(0.0);
    runtime.RunFrames(60);
    // At scale 0 frames still run and are counted, but no game time builds up, so no physics step
    // comes due.
    EXPECT_EQ(steps, 75);
    EXPECT_NEAR(Time::UnscaledTime(), 3.0, 1e-9);
    // 1 s at full scale, 0.5 s at half and none at zero, against 3 s unscaled.
    EXPECT_NEAR(Time::TimeSinceStart(), 1.5, 1e-9);
    EXPECT_EQ(Time::FrameCount(), 180);
}

TEST(ObjectRef, KnowsWhenTargetIsGone) {
    Runtime runtime;
    GameObject& go = GameObject::Create("a");
    auto& p = go.AddComponent<Passive>();
    // A reference to the derived class converts to one to its base and goes on following the same
    // component.
    Ref<Behaviour> asBase = Ref<Passive>(p);
    EXPECT_EQ(asBase.Get(), &p);
    // The object is destroyed, not the component, yet the reference to the component has to clear
    // as well.
    Object::Destroy(&go);
    runtime.Step();
    EXPECT_EQ(asBase.Get(), nullptr);
}

TEST(TypeIdentity, FullNamesAndBases) {
    EXPECT_EQ(Behaviour::StaticType().FullName, "Engine::Behaviour");
    // The short name drops the namespace.
    EXPECT_EQ(Behaviour::StaticType().ShortName(), "Behaviour");
    EXPECT_TRUE(Transform::StaticType().IsSameOrSubclassOf(Component::StaticType()));
    // The relation holds only from derived class to base, so a plain Component does not count as a
    // Behaviour.
    EXPECT_FALSE(Component::StaticType().IsSameOrSubclassOf(Behaviour::StaticType()));
}

// Finding components by class: one that declares its identity, a subclass that only inherits it,
// a subclass of that declaring its own again, and one that also takes an interface.
class Named : public Behaviour {
    ENGINE_TYPE(Named, Behaviour)
};
// Carries the identity of Named, so identity alone cannot tell the two apart; a lookup of Plain
// needs the real class as well.
class Plain : public Named {};
class Deeper : public Plain {
    ENGINE_TYPE(Deeper, Plain)
};
// Has no identity declared with ENGINE_TYPE and is no component itself, so a lookup by it cannot
// rest on identities.
struct IMarker {
    virtual ~IMarker() = default;
};
class Marked : public Behaviour, public IMarker {
    ENGINE_TYPE(Marked, Behaviour)
};

// Stands for the classes as plain values, so that a table row can list which components to add.
enum class Kind { Named, Plain, Deeper, Marked, Passive };

// Index in the object's components of what GetComponent<T> returns, -1 for none, and how many
// GetComponents<T> lists.
template <class T>
std::pair<int, int> Lookup(const GameObject& go) {
    const T* found = go.GetComponent<T>();
    int index = -1;
    for (size_t i = 0; i < go.Components().size(); ++i) {
        // Casts each component to T before comparing, because the interface part of an object can
        // lie at another address than its component part. The null test matters: a failed cast is
        // null too and would otherwise match a result that found nothing.
        if (found != nullptr && dynamic_cast<const T*>(go.Components()[i].get()) == found) {
            index = static_cast<int>(i);
        }
    }
    std::vector<T*> all;
    go.GetComponents<T>(all);
    return {index, static_cast<int>(all.size())};
}

TEST(GetComponent, FindsTheFirstOfTheClassOrDerivedFromItWhicheverWayItsIdentityIsDeclared) {
    struct Case {
        const char* what;
        std::vector<Kind> components;  // after the transform, index 0
        // An index as in the object's list, where the transform takes 0 and the first added
        // component 1.
        int destroyed;                 // index destroyed before looking, or -1
        std::pair<int, int> (*lookup)(const GameObject&);
        std::pair<int, int> expected;
    };
    // With Named at 1 and Plain at 2, looking for Plain must pass over Named although both share
    // an identity, which gives index 2 and one match. With Deeper, Plain and Named, looking for
    // Named stops at index 1 and lists all three.
    const Case cases[] = {
        {"declared, exact", {Kind::Passive, Kind::Named}, -1, &Lookup<Named>, {2, 1}},
        {"declared base finds a subclass inheriting its identity",
         {Kind::Passive, Kind::Plain},
         -1,
         &Lookup<Named>,
         {2, 1}},
        {"inherited identity does not make the base a subclass",
         {Kind::Named, Kind::Plain},
         -1,
         &Lookup<Plain>,
         {2, 1}},
        {"declared over an undeclared base", {Kind::Deeper}, -1, &Lookup<Plain>, {1, 1}},
        {"all three under the declared root",
         {Kind::Deeper, Kind::Plain, Kind::Named},
         -1,
         &Lookup<Named>,
         {1, 3}},
        {"a sibling class is not found",
         {Kind::Passive, Kind::Marked},
         -1,
         &Lookup<Named>,
         {-1, 0}},
        {"by interface", {Kind::Named, Kind::Marked}, -1, &Lookup<IMarker>, {2, 1}},
        {"engine base class", {Kind::Marked, Kind::Named}, -1, &Lookup<Behaviour>, {1, 2}},
        {"the transform", {Kind::Named}, -1, &Lookup<Transform>, {0, 1}},
        {"a destroyed one is skipped", {Kind::Named, Kind::Deeper}, 1, &Lookup<Named>, {2, 1}},
    };
    for (const Case& c : cases) {
        Runtime runtime;
        GameObject& go = GameObject::Create("a");
        for (Kind kind : c.components) {
            // AddComponent takes its class at compile time, so each value needs a branch of its
            // own.
            switch (kind) {
                case Kind::Named:
                    go.AddComponent<Named>();
                    break;
                case Kind::Plain:
                    go.AddComponent<Plain>();
                    break;
                case Kind::Deeper:
                    go.AddComponent<Deeper>();
                    break;
                case Kind::Marked:
                    go.AddComponent<Marked>();
                    break;
                case Kind::Passive:
                    go.AddComponent<Passive>();
                    break;
            }
        }
        if (c.destroyed >= 0) {
            // No step follows, so the component is only queued and still holds its place in the
            // list. The lookup has to skip it anyway: Named at 1 is passed over and Deeper is
            // found at 2, not at 1.
            Object::Destroy(go.Components()[static_cast<size_t>(c.destroyed)].get());
        }
        EXPECT_EQ(c.lookup(go), c.expected) << c.what;
    }
}

}  // namespace
