// Entity systems: when registrations are delivered, in which order, forced removals, entity-bound
// subscriptions and the component variant.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tasks/waits.h"
#include "framework/core/ecs/ecs_world.h"
#include "framework/core/ecs/entities_archetype.h"
#include "framework/core/ecs/on_component_system.h"
#include "framework/core/ecs/on_entity_system.h"
#include "tests/framework/core/ecs/ecs_test_support.h"

namespace Veltra::Systems {
using Brimlet::Core::ECS::ComponentType;
using Brimlet::Core::ECS::ComponentTypeOf;
using Brimlet::Core::ECS::Entity;
using Brimlet::Core::ECS::OnComponentSystem;
using Brimlet::Core::ECS::OnEntitySystem;
using Brimlet::Core::ECS::SystemDeclarations;
using namespace Veltra::Components;

// Notes "<Class>.<hook> <object name>" for its entity hooks and its late-pass hooks.
class ESRecording : public OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESRecording, OnEntitySystem)
public:
    using OnEntitySystem::AffectedEntities;
    using OnEntitySystem::Archetype;
    // Both callbacks are optional: an empty std::function would throw std::bad_function_call when
    // invoked, so the hooks test each one before calling it.
    std::function<void(Entity&)> WhenRegistered;
    std::function<void(Entity&)> WhenUnregistered;
    // One flag shared by every ESRecording subclass. It outlives a single test, so the fixture
    // constructor sets it back to true before each one.
    static inline bool Gate = true;

protected:
    // typeid(*this) gives the dynamic class, so an ESCities object notes "ESCities" although the
    // method lives in this base.
    std::string Label() const {
        return std::string(
            Brimlet::Utilities::ShortClassName(Engine::RuntimeTypeName(typeid(*this))));
    }
    // With Gate already true the wait ends without a frame passing, so the system is initialized
    // inside AddComponent or SetEnabled. With Gate false the system stays inactive until a later
    // frame finds it true.
    Engine::Task<> OnSystemEnable() override {
        co_await Engine::WaitUntil([] { return Gate; });
    }
    void OnSystemLateUpdate() override { EcsTest::Note(Label() + ".LateUpdate"); }
    void OnSystemPostLateUpdate() override { EcsTest::Note(Label() + ".PostLateUpdate"); }
    void OnEntityRegistered(Entity& e) override {
        // The note is written before the callback runs, so whatever the callback triggers appears
        // after it in the journal.
        EcsTest::Note(Label() + ".Registered " + e.GetGameObject().Name());
        if (WhenRegistered) {
            WhenRegistered(e);
        }
    }
    void OnEntityUnregistered(Entity& e) override {
        EcsTest::Note(Label() + ".Unregistered " + e.GetGameObject().Name());
        if (WhenUnregistered) {
            WhenUnregistered(e);
        }
    }
};

class ESCities : public ESRecording {
    BRIMLET_SYSTEM(Veltra::Systems::ESCities, ESRecording)
public:
    static void Declare(SystemDeclarations& d) { d.OnEntitiesWithComponents<CCity>(); }
};
class ESRoads : public ESRecording {
    BRIMLET_SYSTEM(Veltra::Systems::ESRoads, ESRecording)
public:
    // The order of -5 places this system before ESCities, which declares none, even when it is
    // added to the object later.
    static void Declare(SystemDeclarations& d) {
        d.SystemExecutionOrder(-5);
        d.OnEntitiesWithComponents<CRoad>();
    }
};
// Declared filter, extended by a subclass and by the additional classes.
class ESUnlockedCities : public ESCities {
    BRIMLET_SYSTEM(Veltra::Systems::ESUnlockedCities, ESCities)
public:
    // These declarations add to the one inherited from ESCities instead of replacing it. CCity is
    // named in both, and the filter still lists it once.
    static void Declare(SystemDeclarations& d) {
        d.OnEntitiesWithComponents<CCity, CRoad>();
        d.OnEntitiesWithoutComponents<CLocked>();
    }

protected:
    // CCity repeats a declared requirement on purpose, so that the test can show that an addition
    // already in the filter is not listed twice.
    std::vector<ComponentType> AdditionalRequiredComponents() const override {
        return {ComponentTypeOf<CBuilding>(), ComponentTypeOf<CCity>()};
    }
};

class CSCities : public OnComponentSystem<CCity> {
public:
    using OnComponentSystem<CCity>::AffectedComponents;
    // Each entry also records the length of the component list as the hook saw it, which reveals
    // whether the list changes before or after the hook.
    std::vector<std::string> Calls;

protected:
    void OnComponentRegistered(CCity& c) override {
        // The component is not yet listed while its own registration hook runs: the first one
        // registered notes listed=0, the second listed=1.
        Calls.push_back("+" + c.GetGameObject().Name() +
                        " listed=" + std::to_string(AffectedComponents().Count()));
    }
    void OnComponentUnregistered(CCity& c) override {
        // By this time the component has already left the list, so with two listed, removing one
        // notes listed=1.
        Calls.push_back("-" + c.GetGameObject().Name() +
                        " listed=" + std::to_string(AffectedComponents().Count()));
    }
};
}  // namespace Veltra::Systems

namespace {
using namespace Engine;
using namespace Brimlet::Core::ECS;
using namespace Veltra::Components;
using namespace Veltra::Systems;
using EcsTest::Journal;
using EcsTest::MakeEntity;
using Strings = std::vector<std::string>;

// Members are initialized in declaration order, so the runtime exists before the object and the
// world are obtained, and it is destroyed last. The constructor body then clears the state that
// outlives a test: the journal and the gate.
struct EntitySystemsTest : ::testing::Test {
    EntitySystemsTest() {
        Journal().clear();
        ESRecording::Gate = true;
    }
    Runtime runtime;
    LogCapture log;
    GameObject& systems = GameObject::Create("Systems");
    EcsWorld& world = *EcsWorld::Instance();

    Strings EntityHooks() const {
        Strings out;
        for (const std::string& e : Journal()) {
            // Leaving out the first letter lets one search match both "Registered" and
            // "Unregistered", whose r differs in case, while the late-pass notes are dropped.
            if (e.find("egistered") != std::string::npos) {
                out.push_back(e);
            }
        }
        return out;
    }
};

TEST_F(EntitySystemsTest, RegistrationIsDeliveredAfterEverySystemsLateHooks) {
    systems.AddComponent<ESCities>();
    systems.AddComponent<ESRoads>();
    // A first frame runs with no entities, and the journal is cleared after it, so the expected
    // list covers exactly the frame in which Capital enters.
    runtime.Step();
    Journal().clear();
    MakeEntity<CCity, CRoad>("Capital");
    runtime.Step();
    // Each phase goes through both systems before the next starts, and ESRoads leads every time
    // because of its order of -5. Registration comes last, so the late hooks of the entity's first
    // frame run before any system is told about it.
    EXPECT_EQ(Journal(), (Strings{"ESRoads.LateUpdate", "ESCities.LateUpdate",
                                  "ESRoads.PostLateUpdate", "ESCities.PostLateUpdate",
                                  "ESRoads.Registered Capital", "ESCities.Registered Capital"}));
}

TEST_F(EntitySystemsTest, EntitiesEnteringInOneFrameAreDeliveredNewestFirst) {
    systems.AddComponent<ESCities>();
    runtime.Step();
    Journal().clear();
    for (const char* name : {"A", "B", "C"}) {
        MakeEntity<CCity>(name);
    }
    runtime.Step();
    // The entities were made as A, B, C and are delivered in reverse. Code in a registration hook
    // can't count on older entities having been registered first.
    EXPECT_EQ(EntityHooks(),
              (Strings{"ESCities.Registered C", "ESCities.Registered B", "ESCities.Registered A"}));
}

TEST_F(EntitySystemsTest, RemovalsAreDeliveredNewestFirstBeforeAdditions) {
    auto& cities = systems.AddComponent<ESCities>();
    Entity& a = MakeEntity<CCity>("A");
    Entity& b = MakeEntity<CCity>("B");
    runtime.Step();
    Journal().clear();
    // Losing a component is not reported here but during the next frame, unlike deactivating the
    // whole object, which is reported inside the call.
    a.DisableComponent<CCity>();
    b.DisableComponent<CCity>();
    MakeEntity<CCity>("C");
    runtime.Step();
    // Removals and additions are separate batches: B and A leave in reverse order of their
    // disabling, and only then is C registered, although all three changes fall in one frame.
    EXPECT_EQ(EntityHooks(), (Strings{"ESCities.Unregistered B", "ESCities.Unregistered A",
                                      "ESCities.Registered C"}));
    // Two members left and one joined, so only C remains.
    EXPECT_EQ(cities.AffectedEntities().Count(), 1);
}

TEST_F(EntitySystemsTest, AMemberAtInitializationThatStopsMatchingThatFrameIsOnlyUnregistered) {
    Entity& a = MakeEntity<CCity>("A");
    runtime.Step();
    systems.AddComponent<ESCities>();
    // A already matches when the system initializes, then loses the component before any
    // registration is delivered. The frame reports the removal alone, so an unregistration hook
    // must cope with an entity it never saw registered.
    a.DisableComponent<CCity>();
    runtime.Step();
    EXPECT_EQ(EntityHooks(), (Strings{"ESCities.Unregistered A"}));
}

TEST_F(EntitySystemsTest, DisablingAnEntityUnregistersItAtOnceAndDropsItsPendingRegistration) {
    auto& cities = systems.AddComponent<ESCities>();
    Entity& a = MakeEntity<CCity>("A");
    Entity& b = MakeEntity<CCity>("B");
    MakeEntity<CCity>("C");
    runtime.Step();
    Journal().clear();
    // The journal is checked before any frame runs, which proves that the unregistration happens
    // inside SetActive.
    a.GetGameObject().SetActive(false);
    EXPECT_EQ(EntityHooks(), (Strings{"ESCities.Unregistered A"}));
    // Initializing again puts every member (B, C) in the buffer of registrations to deliver;
    // B leaves at once while its registration waits there, so it is never delivered.
    cities.SetEnabled(false);
    cities.SetEnabled(true);
    b.GetGameObject().SetActive(false);
    EXPECT_EQ(EntityHooks(), (Strings{"ESCities.Unregistered A", "ESCities.Unregistered B"}));
    runtime.Step();
    // Only C is left to deliver. The two earlier entries are unchanged, so the immediate removals
    // are not reported a second time by the frame.
    EXPECT_EQ(EntityHooks(), (Strings{"ESCities.Unregistered A", "ESCities.Unregistered B",
                                      "ESCities.Registered C"}));
}

TEST_F(EntitySystemsTest, AnEntityDisabledByAnEarlierRegistrationHookIsNeverRegistered) {
    auto& cities = systems.AddComponent<ESCities>();
    runtime.Step();
    Entity& a = MakeEntity<CCity>("A");
    MakeEntity<CCity>("B");
    MakeEntity<CCity>("C");
    // C is delivered first; its hook disables A, which is still due.
    cities.WhenRegistered = [&a](Entity& e) {
        // Delivery runs C, B, A, so disabling A from the hook of C changes an entity whose turn is
        // still to come. The name check keeps the hook of B from doing the same.
        if (e.GetGameObject().Name() == "C") {
            a.GetGameObject().SetActive(false);
        }
    };
    runtime.Step();
    // The unregistration of A is nested in the hook of C and so comes before B. When the turn of A
    // arrives, its registration has been dropped.
    EXPECT_EQ(EntityHooks(), (Strings{"ESCities.Registered C", "ESCities.Unregistered A",
                                      "ESCities.Registered B"}));
}

TEST_F(EntitySystemsTest, ASystemBecomingActiveLaterReceivesEveryMatchingEntity) {
    // The gate has to be closed before AddComponent, since enabling starts there and an open gate
    // would let it finish at once.
    ESRecording::Gate = false;
    auto& cities = systems.AddComponent<ESCities>();
    MakeEntity<CCity>("A");
    MakeEntity<CCity>("B");
    runtime.RunFrames(3);
    EXPECT_TRUE(EntityHooks().empty());
    ESRecording::Gate = true;
    runtime.Step();
    // Entities made during the wait are not lost: on becoming active the system gets both in one
    // frame, again newest first.
    EXPECT_EQ(EntityHooks(), (Strings{"ESCities.Registered B", "ESCities.Registered A"}));
    EXPECT_EQ(cities.AffectedEntities().Count(), 2);
}

TEST_F(EntitySystemsTest, ReEnablingKeepsTheArchetypeAndDeliversEveryMemberAgain) {
    auto& cities = systems.AddComponent<ESCities>();
    MakeEntity<CCity>("A");
    runtime.Step();
    // The pointer and the world's archetype count are taken before disabling, so that the checks
    // below can tell reuse of the archetype from building a second one.
    EntitiesArchetype* archetype = cities.Archetype();
    const size_t archetypes = world.ArchetypeCount();
    cities.SetEnabled(false);
    // B is made while the system is off and must still be found after it is enabled again.
    MakeEntity<CCity>("B");
    runtime.Step();
    Journal().clear();
    cities.SetEnabled(true);
    runtime.Step();
    EXPECT_EQ(cities.Archetype(), archetype);
    EXPECT_EQ(world.ArchetypeCount(), archetypes);
    // The journal was cleared before enabling, so the two entries are A, delivered for the second
    // time, and B, delivered for the first.
    EXPECT_EQ(EntityHooks().size(), 2u);
}

TEST_F(EntitySystemsTest, TheFilterCombinesDeclarationsOfTheClassItsBasesAndTheAdditions) {
    auto& system = systems.AddComponent<ESUnlockedCities>();
    // Copied into a vector so that the comparison covers order as well as content.
    std::vector<ComponentType> required(system.RequiredComponents().begin(),
                                        system.RequiredComponents().end());
    // The inherited CCity comes first, then CRoad from the class itself, then CBuilding from the
    // additions. The repeated CCity entries add nothing.
    EXPECT_EQ(required,
              (std::vector<ComponentType>{ComponentTypeOf<CCity>(), ComponentTypeOf<CRoad>(),
                                          ComponentTypeOf<CBuilding>()}));
    EXPECT_TRUE(system.ExcludedComponents().Contains(ComponentTypeOf<CLocked>()));
    Entity& full = MakeEntity<CCity, CRoad, CBuilding>("Full");
    MakeEntity<CCity, CRoad>("NoBuilding");
    MakeEntity<CCity, CRoad, CBuilding, CLocked>("Locked");
    runtime.Step();
    // NoBuilding lacks a required component and Locked carries the excluded one, so of the three
    // entities only Full passes. The assertion stops the test before index 0 is read from an empty
    // list.
    ASSERT_EQ(system.AffectedEntities().Count(), 1);
    EXPECT_EQ(system.AffectedEntities()[0], &full);
}

TEST_F(EntitySystemsTest, ATiedSubscriptionEndsWhenTheEntityLosesARequiredComponent) {
    auto& cities = systems.AddComponent<ESCities>();
    Entity& a = MakeEntity<CCity>("A");
    runtime.Step();
    // The counter is shared with the lambda by value, so it stays valid however long the system
    // holds the subscription.
    auto ended = std::make_shared<int>(0);
    SystemsEntityDisposableExtension::AddToEntityDisposable(
        Subscription::FromAction([ended] { ++*ended; }), &cities, &a);
    a.DisableComponent<CCity>();
    // The subscription follows the delivery of the unregistration, not the DisableComponent call,
    // so it is still alive until the frame runs.
    EXPECT_EQ(*ended, 0);
    runtime.Step();
    EXPECT_EQ(*ended, 1);
    cities.SetEnabled(false);
    EXPECT_EQ(*ended, 1) << "ended once only";
}

TEST_F(EntitySystemsTest, ATiedSubscriptionEndsWhenTheSystemIsDisabled) {
    auto& cities = systems.AddComponent<ESCities>();
    Entity& a = MakeEntity<CCity>("A");
    runtime.Step();
    auto member = std::make_shared<int>(0);
    auto outsider = std::make_shared<int>(0);
    cities.AddToEntityDisposable(a, Subscription::FromAction([member] { ++*member; }));
    Entity& road = MakeEntity<CRoad>("Road");
    // The road has no CCity and so is not a member of this system, yet a subscription may be tied
    // to it. No unregistration will end it; disabling the system does.
    cities.AddToEntityDisposable(road, Subscription::FromAction([outsider] { ++*outsider; }));
    runtime.Step();
    EXPECT_EQ(*outsider, 0) << "a non-member's subscription lives while the system is enabled";
    cities.SetEnabled(false);
    EXPECT_EQ(*member, 1);
    EXPECT_EQ(*outsider, 1);
    // After the system is off, the member losing its component must not end the subscription a
    // second time.
    a.DisableComponent<CCity>();
    runtime.Step();
    EXPECT_EQ(*member, 1);
}

TEST_F(EntitySystemsTest, TheFluentTieRejectsNullArgumentsInOrder) {
    auto& cities = systems.AddComponent<ESCities>();
    Entity& a = MakeEntity<CCity>("A");
    struct Case {
        bool disposable, system, entity;
        const char* name;
    };
    // Each row supplies one argument more than the row before, so the first missing one moves from
    // disposable to system to entity. In the first row all three are missing and only "disposable"
    // is reported, which fixes the order of the checks.
    for (const Case& c : std::vector<Case>{{false, false, false, "disposable"},
                                           {true, false, false, "system"},
                                           {true, true, false, "entity"}}) {
        // A default-constructed Subscription plays the part of the null disposable.
        Subscription s = c.disposable ? Subscription::FromAction([] {}) : Subscription();
        try {
            SystemsEntityDisposableExtension::AddToEntityDisposable(
                std::move(s), c.system ? &cities : nullptr, c.entity ? &a : nullptr);
            // Reached only if the call returns normally, so a missing exception fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << "no failure for " << c.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.name);
        }
    }
}

TEST_F(EntitySystemsTest, AComponentSystemKeepsTheComponentsOfRegisteredEntities) {
    auto& system = systems.AddComponent<CSCities>();
    Entity& a = MakeEntity<CCity>("A");
    MakeEntity<CCity>("B");
    MakeEntity<CRoad>("Road");
    runtime.Step();
    // B is newer and comes first with an empty list, then A sees B already listed. The road has no
    // CCity and causes no call.
    EXPECT_EQ(system.Calls, (Strings{"+B listed=0", "+A listed=1"}));
    EXPECT_EQ(system.AffectedComponents().Count(), 2);
    a.DisableComponent<CCity>();
    runtime.Step();
    EXPECT_EQ(system.Calls.back(), "-A listed=1");
    ASSERT_EQ(system.AffectedComponents().Count(), 1);
    EXPECT_EQ(system.AffectedComponents()[0]->GetGameObject().Name(), "B");
    system.SetEnabled(false);
    // Disabling empties the list during the call itself, with no frame in between.
    EXPECT_EQ(system.AffectedComponents().Count(), 0);
    system.SetEnabled(true);
    runtime.Step();
    // Enabling fills the list again from the current members: B alone, as A has had its CCity
    // disabled since.
    EXPECT_EQ(system.AffectedComponents().Count(), 1);
}

}  // namespace

namespace {
using namespace Engine;
using namespace Brimlet::Core::ECS;
using namespace Veltra::Components;
using namespace Veltra::Systems;
using Strings = std::vector<std::string>;

// A destroyed component is told as unregistered while it still exists, and is listed no more.
TEST_F(EntitySystemsTest, DestroyingTheWatchedComponentDeliversItsUnregistration) {
    auto& system = systems.AddComponent<CSCities>();
    // The extra CRoad is left alone, so the test removes just the watched component and not the
    // entity.
    Entity& a = EcsTest::MakeEntity<CCity, CRoad>("A");
    EcsTest::MakeEntity<CCity>("B");
    runtime.Step();
    ASSERT_EQ(system.AffectedComponents().Count(), 2);
    Object::Destroy(a.EComponent<CCity>());
    runtime.RunFrames(2);
    // The hook could still read the object's name through the component, and the list had already
    // shrunk from two to one.
    EXPECT_EQ(system.Calls.back(), "-A listed=1");
    ASSERT_EQ(system.AffectedComponents().Count(), 1);
    EXPECT_EQ(system.AffectedComponents()[0]->GetGameObject().Name(), "B");
}

}  // namespace
