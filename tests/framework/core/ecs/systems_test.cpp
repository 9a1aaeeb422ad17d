// Systems: the catalog, execution order across the three passes and phases, enabling and
// disabling, initialization waits and automatic registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "framework/core/ecs/base_system.h"
#include "framework/core/ecs/ecs_world.h"
#include "framework/core/ecs/systems.h"
#include "framework/utilities/mb_with_log.h"
#include "tests/framework/core/ecs/ecs_test_support.h"

namespace Veltra::Systems {
using Brimlet::Core::ECS::BaseSystem;
using Brimlet::Core::ECS::SystemDeclarations;

// Notes "<Class>.<hook>" for every hook the world calls.
class RecordingSystem : public BaseSystem {
    BRIMLET_SYSTEM(Veltra::Systems::RecordingSystem, BaseSystem)
public:
    // Counts how often enabling started, not how often it finished: SGated raises it before its
    // wait.
    int Enables = 0;
    int Disables = 0;

protected:
    std::string Label() const {
        return std::string(
            Brimlet::Utilities::ShortClassName(Engine::RuntimeTypeName(typeid(*this))));
    }
    void Note(const char* hook) const { EcsTest::Note(Label() + "." + hook); }
    // Nothing is awaited, so enabling finishes within the call that started it and the system is
    // active at once. Several tests check ActiveSystems without running a frame and rely on that.
    Engine::Task<> OnSystemEnable() override {
        ++Enables;
        Note("Enable");
        co_return;
    }
    void OnSystemDisable() override {
        ++Disables;
        Note("Disable");
    }
    // The phase hooks only write notes. A subclass that overrides one has to call the version here
    // as well, or its call disappears from the journal.
    void OnSystemPreUpdate() override { Note("PreUpdate"); }
    void OnSystemUpdate() override { Note("Update"); }
    void OnSystemPostUpdate() override { Note("PostUpdate"); }
    void OnSystemPreFixedUpdate() override { Note("PreFixedUpdate"); }
    void OnSystemFixedUpdate() override { Note("FixedUpdate"); }
    void OnSystemPostFixedUpdate() override { Note("PostFixedUpdate"); }
    void OnSystemPreLateUpdate() override { Note("PreLateUpdate"); }
    void OnSystemLateUpdate() override { Note("LateUpdate"); }
    void OnSystemPostLateUpdate() override { Note("PostLateUpdate"); }
    // The registration phase closes the late pass, after PostLateUpdate has reached every system.
    void OnSystemUpdateEntitiesRegistration() override { Note("Registration"); }
};

class SEarly : public RecordingSystem {
    BRIMLET_SYSTEM(Veltra::Systems::SEarly, RecordingSystem)
public:
    static void Declare(SystemDeclarations& d) { d.SystemExecutionOrder(-5); }
};
// With no declarations of its own it has order 0 and no tags, which makes it the plain system that
// others are compared with.
class SMiddle : public RecordingSystem {};
class SLast : public RecordingSystem {};

class STagged : public RecordingSystem {
    BRIMLET_SYSTEM(Veltra::Systems::STagged, RecordingSystem)
public:
    static void Declare(SystemDeclarations& d) {
        d.SystemExecutionOrder(3);
        d.SystemTags({"map", "ui"});
    }
};
class STaggedChild : public STagged {
    BRIMLET_SYSTEM(Veltra::Systems::STaggedChild, STagged)
public:
    // The order replaces the inherited 3, while the tags join the inherited ones. "map" is in both
    // lists and is kept once.
    static void Declare(SystemDeclarations& d) {
        d.SystemExecutionOrder(-2);
        d.SystemTags({"map", "extra"});
    }
};
// Inherits its base's declarations without adding any.
class STaggedGrandchild : public STaggedChild {
    BRIMLET_SYSTEM(Veltra::Systems::STaggedGrandchild, STaggedChild)
};

// Its enabling waits until the gate opens.
class SGated : public RecordingSystem {
public:
    // Static, so it keeps its value from one test to the next; the fixture closes it again before
    // each test.
    static inline bool Gate = false;

protected:
    Engine::Task<> OnSystemEnable() override {
        ++Enables;
        // "Enable" is noted before the wait and "Enabled" after it, so the journal separates an
        // enabling that merely started from one that finished.
        Note("Enable");
        co_await Engine::WaitUntil([] { return Gate; });
        Note("Enabled");
    }
};

class SFailing : public RecordingSystem {
protected:
    Engine::Task<> OnSystemEnable() override {
        // Waiting a frame first moves the failure out of AddComponent and into a task that is
        // resumed later, with no caller there to catch it.
        co_await Engine::NextFrame();
        throw std::runtime_error("no configuration");
    }
};

// No test adds this class to an object, so it serves as the system that is not there.
class SAbsent : public RecordingSystem {};
class SNeedsOthers : public RecordingSystem {
    BRIMLET_SYSTEM(Veltra::Systems::SNeedsOthers, RecordingSystem)
public:
    // One required class is present in the test and the other is not, which shows that only the
    // absent one is reported.
    static void Declare(SystemDeclarations& d) { d.RequireAnotherSystems<SMiddle, SAbsent>(); }
};

// Adds a system of order 0 to the active list from inside the update phase.
class SJoiner : public RecordingSystem {};
class SSpawner : public RecordingSystem {
    BRIMLET_SYSTEM(Veltra::Systems::SSpawner, RecordingSystem)
public:
    // The order of -1 puts the spawner before the order 0 system it adds, so the newcomer's place
    // in the phase has not been passed yet.
    static void Declare(SystemDeclarations& d) { d.SystemExecutionOrder(-1); }
    bool Spawn = false;

protected:
    void OnSystemUpdate() override {
        RecordingSystem::OnSystemUpdate();
        // std::exchange reads the flag and clears it in one step, so a single request adds a
        // single SJoiner instead of one each frame.
        if (std::exchange(Spawn, false)) {
            GetGameObject().AddComponent<SJoiner>();
        }
    }
};
// Disables itself in its pre-update phase.
class SQuitter : public RecordingSystem {
    BRIMLET_SYSTEM(Veltra::Systems::SQuitter, RecordingSystem)
public:
    static void Declare(SystemDeclarations& d) { d.SystemExecutionOrder(-3); }

protected:
    // The base hook notes the call before the system turns itself off, so the journal proves that
    // it was reached.
    void OnSystemPreUpdate() override {
        RecordingSystem::OnSystemPreUpdate();
        SetEnabled(false);
    }
};

class SAutomatic : public RecordingSystem {};
}  // namespace Veltra::Systems

// Marking the class creates nothing by itself. The tests that load no scene still find the active
// list empty or holding just the systems they added.
BRIMLET_REGISTER_SYSTEM_AUTOMATICALLY(Veltra::Systems::SAutomatic)

namespace {
using namespace Engine;
using namespace Brimlet::Core::ECS;
using namespace Veltra::Systems;

std::vector<std::string> EntriesEndingWith(const std::string& suffix) {
    std::vector<std::string> out;
    for (const std::string& e : EcsTest::Journal()) {
        // The length is compared first because the subtractions below are unsigned and would wrap
        // for an entry shorter than the suffix. The dot check makes the whole hook name match:
        // "SMiddle.PreUpdate" ends with "Update", but the character before that is an e, so it is
        // not taken as an Update call.
        if (e.size() > suffix.size() &&
            e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            e[e.size() - suffix.size() - 1] == '.') {
            // Keeps the class name alone. "SMiddle.Update" has 14 characters and the suffix 6, so
            // the first 7 are kept: "SMiddle".
            out.push_back(e.substr(0, e.size() - suffix.size() - 1));
        }
    }
    return out;
}

size_t IndexOf(const std::string& entry, bool last = false) {
    const auto& j = EcsTest::Journal();
    if (last) {
        auto it = std::find(j.rbegin(), j.rend(), entry);
        // Turns a reverse iterator into a forward index. With 5 entries and a match at index 2,
        // rend() - it is 3, and taking one off gives 2.
        return it == j.rend() ? std::string::npos : static_cast<size_t>(j.rend() - it - 1);
    }
    auto it = std::find(j.begin(), j.end(), entry);
    // An entry that is not found gives npos, the largest size_t, so it fails an EXPECT_LT when it
    // stands on the left.
    return it == j.end() ? std::string::npos : static_cast<size_t>(it - j.begin());
}

// The runtime is declared first, so it exists before the object and the world are obtained and
// outlives them at teardown. The constructor resets the journal and the gate, which are shared by
// all tests in the program.
struct SystemsTest : ::testing::Test {
    SystemsTest() {
        EcsTest::Journal().clear();
        SGated::Gate = false;
    }
    Runtime runtime;
    LogCapture log;
    GameObject& systems = GameObject::Create("Systems");
    EcsWorld& world = *EcsWorld::Instance();

    // Runs frames until at least one physics step has happened in them.
    void RunFramesWithAPhysicsStep() {
        // The count is read before any frame runs, so physics steps from earlier frames don't
        // satisfy the wait.
        const int64_t steps = runtime.GetTime().FixedStepCount;
        runtime.RunUntil([&] { return runtime.GetTime().FixedStepCount > steps; }, 10);
        runtime.Step();
    }
};

TEST_F(SystemsTest, LowerExecutionOrderRunsFirstInEveryPhaseOfEveryPass) {
    systems.AddComponent<SMiddle>();
    // Added between the other two, so that being called first can only come from its order and not
    // from the order of adding.
    systems.AddComponent<SEarly>();
    systems.AddComponent<SLast>();
    EcsTest::Journal().clear();
    RunFramesWithAPhysicsStep();
    for (const char* hook :
         {"PreUpdate", "Update", "PostUpdate", "PreFixedUpdate", "FixedUpdate", "PostFixedUpdate",
          "PreLateUpdate", "LateUpdate", "PostLateUpdate", "Registration"}) {
        const std::vector<std::string> calls = EntriesEndingWith(hook);
        ASSERT_FALSE(calls.empty()) << hook;
        // Every run of a phase calls all three systems, so the number of entries is a multiple of
        // 3. Six entries would mean two runs, with the leaders at indexes 0 and 3.
        ASSERT_EQ(calls.size() % 3, 0u) << hook;
        for (size_t i = 0; i < calls.size(); i += 3) {
            // Only the leader is compared, because SMiddle and SLast share order 0.
            EXPECT_EQ(calls[i], "SEarly") << hook;
        }
    }
}

TEST_F(SystemsTest, EachPhaseReachesEverySystemBeforeTheNextPhaseBegins) {
    systems.AddComponent<SMiddle>();
    systems.AddComponent<SLast>();
    EcsTest::Journal().clear();
    runtime.Step();
    // The fixed-update phases are left out because a single frame need not contain a physics step.
    const std::vector<std::string> phases = {"PreUpdate",     "Update",     "PostUpdate",
                                             "PreLateUpdate", "LateUpdate", "PostLateUpdate",
                                             "Registration"};
    for (size_t p = 0; p + 1 < phases.size(); ++p) {
        for (const char* a : {"SMiddle.", "SLast."}) {
            // All four pairings are compared, including a system with itself, so the last call of
            // one phase has to come before the first call of the next. The journal was cleared and
            // one frame run, so each entry occurs once and its first position is enough.
            for (const char* b : {"SMiddle.", "SLast."}) {
                EXPECT_LT(IndexOf(a + phases[p]), IndexOf(b + phases[p + 1]))
                    << a << phases[p] << " before " << b << phases[p + 1];
            }
        }
    }
}

TEST_F(SystemsTest, DeclarationsAreReadWithInheritance) {
    struct Case {
        // Held by pointer to the base so that one table covers every class; typeid on the
        // dereferenced pointer still names the real class in a failure message.
        BaseSystem* system;
        int order;
        std::vector<std::string> tags;
    };
    auto& tagged = systems.AddComponent<STagged>();
    auto& child = systems.AddComponent<STaggedChild>();
    auto& grandchild = systems.AddComponent<STaggedGrandchild>();
    auto& plain = systems.AddComponent<SMiddle>();
    const std::vector<Case> cases = {
        {&tagged, 3, {"map", "ui"}},
        {&child, -2, {"map", "ui", "extra"}},
        {&grandchild, -2, {"map", "ui", "extra"}},
        {&plain, 0, {}},
    };
    for (const Case& c : cases) {
        // The child replaces order 3 with -2, and the grandchild takes that over without declaring
        // anything. Tags keep the base's first, so the child's "map" adds nothing and "extra" goes
        // to the end.
        EXPECT_EQ(c.system->ExecutionOrder(), c.order) << RuntimeTypeName(typeid(*c.system));
        EXPECT_EQ(c.system->Tags(), c.tags) << RuntimeTypeName(typeid(*c.system));
    }
}

TEST_F(SystemsTest, ASystemWaitingInItsEnableIsNotRunUntilTheWaitEnds) {
    auto& gated = systems.AddComponent<SGated>();
    runtime.RunFrames(3);
    EXPECT_TRUE(EntriesEndingWith("Update").empty());
    EXPECT_FALSE(gated.Initialized().Value());
    // A waiting system is kept out of the active list entirely, which is why none of its phase
    // hooks ran in the three frames.
    EXPECT_TRUE(world.ActiveSystems().empty());
    SGated::Gate = true;
    runtime.RunFrames(2);
    EXPECT_TRUE(gated.Initialized().Value());
    ASSERT_EQ(world.ActiveSystems().size(), 1u);
    EXPECT_FALSE(EntriesEndingWith("LateUpdate").empty());
    // The code after the wait has to finish before the first phase hook, so the hooks can rely on
    // what enabling has set up.
    EXPECT_LT(IndexOf("SGated.Enabled"), IndexOf("SGated.PreUpdate"));
}

TEST_F(SystemsTest, ReEnablingEverySystemReRunsItsEnableAndKeepsItInitialized) {
    auto& a = systems.AddComponent<SMiddle>();
    auto& b = systems.AddComponent<SLast>();
    std::vector<bool> seen;
    SubscriptionBag bag;
    // The system is already initialized when the observer is attached, so it receives the current
    // value, true, straight away.
    bag.Add(a.Initialized().AsObservable().Subscribe([&seen](bool v) { seen.push_back(v); }));
    runtime.Step();
    world.DisableAllRegisteredSystems();
    EXPECT_TRUE(world.ActiveSystems().empty());
    EXPECT_EQ(a.Disables, 1);
    runtime.Step();
    // Two systems ran in one frame, giving two Update entries; the frame after the disabling added
    // none.
    EXPECT_TRUE(EntriesEndingWith("Update").size() == 2u) << "only the first frame ran them";
    world.EnableAllRegisteredSystems();
    // Both enable hooks have run again by the time the bulk call returns, with no frame needed.
    EXPECT_EQ(a.Enables, 2);
    EXPECT_EQ(b.Enables, 2);
    EXPECT_EQ(world.ActiveSystems().size(), 2u);
    // Still the single value from subscribing: Initialized neither falls back to false on
    // disabling nor is announced again on enabling.
    EXPECT_EQ(seen, std::vector<bool>{true});
}

TEST_F(SystemsTest, BulkEnablingByTagTouchesOnlyTaggedSystems) {
    auto& tagged = systems.AddComponent<STagged>();
    auto& child = systems.AddComponent<STaggedChild>();
    auto& plain = systems.AddComponent<SMiddle>();
    world.DisableSystemsWithTag("ui");
    EXPECT_FALSE(tagged.Enabled());
    // The child declares no "ui" tag itself but inherits it from STagged, so it is switched off
    // too.
    EXPECT_FALSE(child.Enabled());
    EXPECT_TRUE(plain.Enabled());
    // Only the child carries "extra", so its base class system stays disabled although the two
    // share other tags.
    world.EnableSystemsWithTag("extra");
    EXPECT_TRUE(child.Enabled());
    EXPECT_FALSE(tagged.Enabled());
    EXPECT_TRUE(world.CheckIfSystemEnabled(typeid(STaggedChild)));
    EXPECT_FALSE(world.CheckIfSystemEnabled(typeid(STagged)));
    // Asking about a class that was not added answers false instead of failing.
    EXPECT_FALSE(world.CheckIfSystemEnabled(typeid(SAbsent)));
}

TEST_F(SystemsTest, ASecondSystemOfACatalogedClassIsRefusedButStillRuns) {
    auto& first = systems.AddComponent<SMiddle>();
    GameObject& other = GameObject::Create("MoreSystems");
    // Placed on another object, which the error message names along with the class.
    auto& second = other.AddComponent<SMiddle>();
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"[SystemsContainer]: Couldn't add system to catalog "
                                       "Veltra::Systems::SMiddle -> MoreSystems! Another instance "
                                       "of this system is already added."});
    EXPECT_EQ(world.CatalogedSystem(typeid(SMiddle)), &first);
    // The catalog holds one system per class, but the active list takes both, so the refused one
    // still gets its phase calls.
    EXPECT_EQ(world.ActiveSystems().size(), 2u);
    EXPECT_TRUE(second.Initialized().Value());
    // The refused one going away leaves the cataloged one in place.
    Object::Destroy(&second);
    runtime.Step();
    EXPECT_EQ(world.CatalogedSystem(typeid(SMiddle)), &first);
    Object::Destroy(&first);
    runtime.Step();
    // Once the cataloged system itself is destroyed and a frame has passed, its entry is gone and
    // the class counts as not cataloged.
    EXPECT_FALSE(world.CheckIfSystemCataloged(typeid(SMiddle)));
}

TEST_F(SystemsTest, AFailedEnableIsLoggedAndTheSystemNeverRuns) {
    auto& failing = systems.AddComponent<SFailing>();
    runtime.RunFrames(3);
    // Nothing awaits the enable task, so its exception ends up in the log as an unobserved failure
    // and the frame loop carries on.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unobserved task failure: no configuration"));
    EXPECT_FALSE(failing.Initialized().Value());
    EXPECT_TRUE(world.ActiveSystems().empty());
}

TEST_F(SystemsTest, ASystemDisabledWhileItsEnableWaitsDoesNotBecomeActive) {
    auto& gated = systems.AddComponent<SGated>();
    runtime.Step();
    // The gate opens only after this, so the wait would be able to finish if disabling had not cut
    // it off.
    gated.SetEnabled(false);
    SGated::Gate = true;
    runtime.RunFrames(2);
    EXPECT_TRUE(world.ActiveSystems().empty());
    EXPECT_FALSE(gated.Initialized().Value());
    gated.SetEnabled(true);
    runtime.RunFrames(2);
    EXPECT_EQ(gated.Enables, 2);
    EXPECT_EQ(world.ActiveSystems(), std::vector<BaseSystem*>{&gated});
    // Enabling started twice but passed the gate once: the first attempt did not continue after
    // the system was disabled, even with the gate open.
    EXPECT_EQ(EntriesEndingWith("Enabled").size(), 1u);
}

TEST_F(SystemsTest, ASystemJoiningDuringAPhaseBehindTheCursorIsCalledInThatPhase) {
    auto& spawner = systems.AddComponent<SSpawner>();
    systems.AddComponent<SMiddle>();
    // One ordinary frame goes by before the flag is set, and the journal is cleared after it, so
    // only the frame with the spawning is examined.
    runtime.Step();
    EcsTest::Journal().clear();
    spawner.Spawn = true;
    runtime.Step();
    // SJoiner has order 0 like SMiddle but came later, so it goes after it. The phase was still at
    // the spawner, so the newcomer gets its Update in the same frame.
    EXPECT_EQ(EntriesEndingWith("Update"),
              (std::vector<std::string>{"SSpawner", "SMiddle", "SJoiner"}));
    // PreUpdate was over before SJoiner was added, and it is not called afterwards to catch up.
    EXPECT_EQ(EntriesEndingWith("PreUpdate"), (std::vector<std::string>{"SSpawner", "SMiddle"}));
}

TEST_F(SystemsTest, ASystemLeavingDuringAPhaseDoesNotMakeTheNextOneMissIt) {
    systems.AddComponent<SQuitter>();
    systems.AddComponent<SMiddle>();
    systems.AddComponent<SLast>();
    EcsTest::Journal().clear();
    runtime.Step();
    // SQuitter leaves the list while the phase is walking it, so the later systems move up one
    // place. A plain index that still advanced would skip SMiddle; seeing it here shows that the
    // walk allows for removals.
    EXPECT_EQ(EntriesEndingWith("PreUpdate"),
              (std::vector<std::string>{"SQuitter", "SMiddle", "SLast"}));
    EXPECT_EQ(EntriesEndingWith("Update"), (std::vector<std::string>{"SMiddle", "SLast"}));
}

TEST_F(SystemsTest, MissingRequiredSystemsAreReportedOnTheFirstFrame) {
    systems.AddComponent<SMiddle>();
    systems.AddComponent<SNeedsOthers>();
    // Adding reports nothing yet, so required systems may be added later in the same frame and in
    // any order.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    runtime.Step();
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{
                  "<b>[SNeedsOthers, Systems]:</b> Missing required system: <b>SAbsent</b>"});
}

// ---- Initialization waits ----

struct Finished {
    bool done = false;
};
// Wraps a wait so that a test can see whether it is over: the flag is set only after the awaited
// task completes and stays false if it throws. The flag is held by reference, so it must outlive
// the task; the tests declare it before the task, which destroys it afterwards.
Task<> Await(Task<> task, Finished& finished) {
    co_await std::move(task);
    finished.done = true;
}

TEST_F(SystemsTest, WaitingForAllSystemsWithNoneCompletesAfterOneFrame) {
    Finished f;
    Task<> t = Await(world.AllSystemsInitializationAwaiter(), f);
    // Even with nothing to wait for, the wait takes one frame, which leaves time for systems to be
    // added.
    EXPECT_FALSE(f.done);
    runtime.Step();
    EXPECT_TRUE(f.done);
}

TEST_F(SystemsTest, WaitingForAllSystemsFollowsEveryCatalogedSystem) {
    systems.AddComponent<SMiddle>();
    auto& gated = systems.AddComponent<SGated>();
    Finished f;
    Task<> t = Await(Brimlet::Core::ECS::Systems::AllSystemsInitialization(), f);
    runtime.RunFrames(3);
    EXPECT_FALSE(f.done);
    // A cataloged system that stays disabled keeps the wait going.
    gated.SetEnabled(false);
    // The gate opens while the system is off, so from here only the disabled state holds the wait
    // back.
    SGated::Gate = true;
    runtime.RunFrames(3);
    EXPECT_FALSE(f.done);
    gated.SetEnabled(true);
    // No frame is needed: with the gate open, enabling initializes the system inside SetEnabled,
    // and the waiting task resumes within that same call.
    EXPECT_TRUE(f.done);
}

TEST_F(SystemsTest, WaitingForATagIgnoresSystemsWithoutIt) {
    auto& gated = systems.AddComponent<SGated>();
    systems.AddComponent<STagged>();
    Finished ui;
    Task<> t = Await(world.SystemsWithTagInitializationAwaiter("ui"), ui);
    // STagged was initialized when it was added, so the wait is over at once, although the
    // untagged SGated is still held at its gate.
    EXPECT_TRUE(ui.done);
    Finished none;
    Task<> u = Await(world.SystemsWithTagInitializationAwaiter("nobody"), none);
    // A tag that no system carries takes one frame to complete, just as waiting for all systems
    // does when there are none.
    EXPECT_FALSE(none.done);
    runtime.Step();
    EXPECT_TRUE(none.done);
    EXPECT_FALSE(gated.Initialized().Value());
}

TEST_F(SystemsTest, WaitingForOneSystemClass) {
    auto& gated = systems.AddComponent<SGated>();
    Finished f;
    Task<> t = Await(world.SystemInitializationAwaiter<SGated>(), f);
    runtime.Step();
    EXPECT_FALSE(f.done);
    SGated::Gate = true;
    // One frame is enough for the gate to be noticed, the system to be initialized and the wait on
    // it to end.
    runtime.Step();
    EXPECT_TRUE(gated.Initialized().Value());
    EXPECT_TRUE(f.done);
}

TEST_F(SystemsTest, WaitingForAClassCatalogedWithinAFrame) {
    Finished f;
    Task<> t = Await(world.SystemInitializationAwaiter<SMiddle>(), f);
    // The wait began before the class was cataloged. Adding the system before the next frame is in
    // time, so no error is logged.
    systems.AddComponent<SMiddle>();
    runtime.Step();
    EXPECT_TRUE(f.done);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SystemsTest, WaitingForAClassNeverCatalogedReportsItAfterOneFrame) {
    Finished f;
    Task<> t = Await(world.SystemInitializationAwaiter<SAbsent>(), f);
    EXPECT_FALSE(f.done);
    runtime.Step();
    // The wait ends instead of hanging, so a caller that resumes from it can't assume that the
    // system exists; the log entry is the sign that it doesn't.
    EXPECT_TRUE(f.done);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"System Veltra::Systems::SAbsent is not cataloged."});
}

// ---- Automatic registration ----

TEST_F(SystemsTest, MarkedClassesAreAddedToTheWorldOnTheFirstSceneLoadOnly) {
    // Has to come before the first LoadScene, since that load is what triggers the adding.
    BaseSystem::RegisterAutomaticallyOnFirstSceneLoad();
    SceneManager::RegisterScene("Main", [](Scene&) {});
    SceneManager::LoadScene("Main");
    runtime.Step();
    // The system is put on the world's own object, not on the fixture's "Systems" object.
    auto* automatic = world.GetGameObject().GetComponent<SAutomatic>();
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(world.CatalogedSystem(typeid(SAutomatic)), automatic);
    // Loading the scene a second time must not add another instance, which the count of components
    // below confirms.
    SceneManager::LoadScene("Main");
    runtime.Step();
    std::vector<SAutomatic*> all;
    world.GetGameObject().GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
    // Run again by hand, it names the class already there.
    BaseSystem::RegisterAutomatically();
    // Finding the class already present is logged as information, not as an error, so running the
    // registration again is allowed.
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "System Veltra::Systems::SAutomatic is already registered."));
}

}  // namespace
