// Entities, components and archetypes: numbering, lifecycles, lazy matching and its signals.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/reactive/subscription.h"
#include "framework/core/ecs/ecs_world.h"
#include "framework/core/ecs/entities_archetype.h"
#include "framework/core/ecs/entity.h"
#include "tests/framework/core/ecs/ecs_test_support.h"

namespace Veltra::Components {
// Records where in its life each hook runs and what it sees there.
class CProbe : public EntityComponent<CProbe> {
public:
    // Turns true when the entry added to LifetimeDisposables runs; the test reads it once Disable
    // has returned.
    bool DisposedBeforeDisableHook = false;
    // Starts true, so the false the test expects must have been written by the disable hook.
    bool CountedInDisableHook = true;

protected:
    // The entity can already be reached here, but the component is not in its list yet, so a
    // lookup by class still gives null.
    void OnComponentCreation() override {
        EcsTest::Note(std::string("creation listed=") +
                      (GetEntity()->EComponent<CProbe>() != nullptr ? "yes" : "no"));
    }
    // Runs before the component counts as enabled; the count changes once this hook has returned.
    void OnComponentEnable() override {
        EcsTest::Note(std::string("enable counted=") + (CountsAsEnabled() ? "yes" : "no"));
        // Added on each enable, to be run when the component is disabled.
        LifetimeDisposables.Add([this] { DisposedBeforeDisableHook = true; });
    }
    // The component has already stopped counting when this runs, the mirror image of the enable
    // hook.
    void OnComponentDisable() override {
        CountedInDisableHook = CountsAsEnabled();
        EcsTest::Note("disable");
    }
};
// These three serve the numbering test alone, so no other test here depends on when they are first
// used.
class CFresh1 : public EntityComponent<CFresh1> {};
class CFresh2 : public EntityComponent<CFresh2> {};
class CFresh3 : public EntityComponent<CFresh3> {};
}  // namespace Veltra::Components

namespace {
using namespace Engine;
using namespace Brimlet::Core::ECS;
using namespace Veltra::Components;
using EcsTest::MakeEntity;

// Counts an archetype's signals by kind.
struct SignalCounter {
    // Hears just the signals sent after its construction, so tests create it late when an earlier
    // join shouldn't count. The callbacks hold this, so the counter must stay where it was built.
    explicit SignalCounter(EntitiesArchetype& archetype) {
        bag.Add(
            archetype.OnEntityAdded.Subscribe([this](Entity* const& e) { added.push_back(e); }));
        bag.Add(archetype.OnEntityRemoved.Subscribe(
            [this](Entity* const& e) { removed.push_back(e); }));
        bag.Add(archetype.OnEntityRemovedForced.Subscribe(
            [this](Entity* const& e) { forced.push_back(e); }));
    }
    size_t Total() const { return added.size() + removed.size() + forced.size(); }
    std::vector<Entity*> added, removed, forced;
    // Declared last and so destroyed first: the subscriptions go before the vectors their
    // callbacks write to.
    SubscriptionBag bag;
};

struct EntitiesTest : ::testing::Test {
    // The journal is static and would otherwise still hold the entries of an earlier test.
    EntitiesTest() { EcsTest::Journal().clear(); }
    // Must stand before world, whose initializer asks for the instance that belongs to this run.
    Runtime runtime;
    EcsWorld& world = *EcsWorld::Instance();
    // Archetypes are looked up by the addresses of their sets, so the sets are members and stay in
    // place for the whole test.
    ComponentTypeSet cityRequired{ComponentTypeOf<CCity>()};
    ComponentTypeSet noneExcluded;
};

TEST(ComponentNumbering, FollowsFirstUseAndRestartsWithEachRun) {
    {
        // The inner scope ends this run before the next one starts, which is what restarts the
        // numbers.
        Runtime runtime;
        // The first class asked for gets 0 and the next one 1; asking again, by either route,
        // gives the same number.
        EXPECT_EQ(EcsWorld::GetEntityComponentID<CFresh2>(), 0);
        EXPECT_EQ(CFresh1::ID(), 1);
        EXPECT_EQ(CFresh2::ID(), 0);
        EXPECT_EQ(EcsWorld::GetEntityComponentID<CFresh1>(), 1);
        // Numbered by an archetype's mask before any component of it exists.
        ComponentTypeSet required{ComponentTypeOf<CFresh3>()};
        ComponentTypeSet excluded;
        EcsWorld::Instance()->GetArchetype(&required, &excluded);
        EXPECT_EQ(CFresh3::ID(), 2);
        // A component's own use numbers its class too.
        MakeEntity<CCity>("City");
        // Three classes were numbered before it, so the city gets 3.
        EXPECT_EQ(CCity::ID(), 3);
    }
    Runtime next;
    // In the new run the order of use is different, so CFresh3 goes from 2 to 0.
    EXPECT_EQ(CFresh3::ID(), 0);
    EXPECT_EQ(CFresh1::ID(), 1);
}

TEST_F(EntitiesTest, ComponentHooksRunAtTheirPlaceInTheLifecycle) {
    Entity& entity = MakeEntity<CProbe>("Probe");
    auto& probe = *entity.EComponent<CProbe>();
    // Both answers are no: creation comes before listing, and the enable hook before counting.
    EXPECT_EQ(EcsTest::Journal(),
              (std::vector<std::string>{"creation listed=no", "enable counted=no"}));
    EXPECT_TRUE(probe.CountsAsEnabled());
    EXPECT_TRUE(entity.ComponentsBitSet().HasBit(CProbe::ID()));
    probe.Disable();
    EXPECT_TRUE(probe.DisposedBeforeDisableHook);
    EXPECT_FALSE(probe.CountedInDisableHook);
    // Disabling clears the bit that filters match on but leaves the component in the list, so it
    // can be found and enabled again.
    EXPECT_FALSE(entity.ComponentsBitSet().HasBit(CProbe::ID()));
    EXPECT_EQ(entity.EComponent<CProbe>(), &probe) << "a disabled component stays listed";
}

TEST_F(EntitiesTest, EnableComponentCreatesAMissingComponentOnTheEntitysObject) {
    Entity& entity = MakeEntity<CCity>("City");
    EXPECT_EQ(entity.EComponent<CRoad>(), nullptr);
    // With none listed, this adds the component to the entity's own object and enables it in one
    // go.
    entity.EnableComponent<CRoad>();
    CRoad* road = entity.EComponent<CRoad>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(&road->GetGameObject(), &entity.GetGameObject());
    EXPECT_TRUE(road->CountsAsEnabled());
    // Adding a class that is already listed hands back the existing component and makes no second
    // one.
    EXPECT_EQ(&entity.AddEComponent<CRoad>(), road);
    entity.DisableComponent<CRoad>();
    EXPECT_FALSE(road->Enabled());
    entity.DisableComponent<CBuilding>();  // none listed: nothing happens
    EXPECT_EQ(entity.EComponent<CBuilding>(), nullptr);
}

TEST_F(EntitiesTest, AComponentAddsItsEntityWhenTheObjectHasNone) {
    GameObject& object = GameObject::Create("Bare");
    auto& city = object.AddComponent<CCity>();
    Entity* entity = object.GetComponent<Entity>();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(city.GetEntity(), entity);
    // Registered at once, without a frame; it is the matching against filters that waits.
    EXPECT_TRUE(entity->IsRegistered());
}

TEST_F(EntitiesTest, AComponentOutlivingItsEntityOrGoingFirstLeavesNothingDangling) {
    // Either may be destroyed on its own first; the other is then toggled and destroyed. The
    // sanitizer build catches a pointer kept to the one that went.
    for (const bool entityFirst : {true, false}) {
        // Each round has one entity with two components, so that something is left to toggle
        // whichever side goes first.
        Entity& entity = MakeEntity<CCity>("City");
        auto& road = entity.GetGameObject().AddComponent<CRoad>();
        CCity* city = entity.EComponent<CCity>();
        ASSERT_EQ(road.GetEntity(), &entity);
        if (entityFirst) {
            Object::Destroy(&entity);
            runtime.RunFrames(1);
            EXPECT_EQ(road.GetEntity(), nullptr) << "the entity is gone";
            EXPECT_EQ(city->GetEntity(), nullptr);
            // The toggle runs the enable and disable paths with no entity to report to.
            road.Disable();
            road.Enable();
            Object::Destroy(&road.GetGameObject());
        } else {
            Object::Destroy(&road);
            runtime.RunFrames(1);
            EXPECT_EQ(entity.EComponent<CRoad>(), nullptr);
            // The entity must have dropped the road from its list, as the city's toggle works on
            // that same entity.
            city->Disable();
            city->Enable();
            Object::Destroy(&entity.GetGameObject());
        }
        // Lets this round's destruction finish before the next round builds its objects.
        runtime.RunFrames(2);
    }
}

TEST_F(EntitiesTest, TheListOfEnabledComponentsFollowsEveryToggle) {
    std::vector<CCity*> cities;
    for (int i = 0; i < 5; ++i) {
        cities.push_back(MakeEntity<CCity>("City" + std::to_string(i)).EComponent<CCity>());
    }
    // Disabling from the middle moves the last one into the gap; indices must stay right for
    // later removals.
    const std::vector<std::pair<int, bool>> toggles = {{1, false}, {4, false}, {0, false},
                                                       {1, true},  {3, false}, {4, true},
                                                       {2, false}, {1, false}};
    // The expected state, kept apart from the list under test. The first toggles give 0,1,2,3,4,
    // then 0,4,2,3, then 0,3,2: city 4 has to be removed from slot 1, where it was moved, and not
    // from its old slot 4.
    std::vector<bool> enabled(5, true);
    for (const auto& [index, on] : toggles) {
        on ? cities[index]->Enable() : cities[index]->Disable();
        enabled[index] = on;
        std::vector<CCity*> expected;
        for (int i = 0; i < 5; ++i) {
            if (enabled[i]) {
                expected.push_back(cities[i]);
            }
        }
        const auto& all = CCity::GetAllComponents();
        std::vector<CCity*> actual(all.begin(), all.end());
        // Filling gaps from the end changes the order, so both sides are sorted and compared by
        // content.
        std::sort(actual.begin(), actual.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(actual, expected) << "after toggling city " << index;
    }
}

TEST_F(EntitiesTest, AnEnabledEntityJoinsArchetypesOnlyAtTheEndOfTheLatePass) {
    auto archetype = world.GetArchetype(&cityRequired, &noneExcluded);
    // Subscribed before the entity exists, so its join is among the signals counted.
    SignalCounter signals(*archetype);
    Entity& entity = MakeEntity<CCity>("City");
    // The entity is marked as changed but not matched yet; the step does the matching and clears
    // both the entity's mark and the world's.
    EXPECT_TRUE(entity.NeedToUpdateRegistration());
    EXPECT_FALSE(archetype->Contains(entity));
    runtime.Step();
    EXPECT_TRUE(archetype->Contains(entity));
    EXPECT_EQ(signals.added, std::vector<Entity*>{&entity});
    EXPECT_FALSE(entity.NeedToUpdateRegistration());
    EXPECT_FALSE(world.NeedToUpdateEntitiesRegistration());
}

TEST_F(EntitiesTest, AnArchetypeCreatedLaterIsFilledFromTheRegisteredEntities) {
    Entity& city = MakeEntity<CCity>("City");
    MakeEntity<CRoad>("Road");
    auto archetype = world.GetArchetype(&cityRequired, &noneExcluded);
    // No step is needed: the new archetype goes through the registered entities when it is
    // created, takes the city and leaves the road out.
    ASSERT_EQ(archetype->SuitableEntities().Count(), 1);
    EXPECT_EQ(archetype->SuitableEntities()[0], &city);
    // An entity taken in this way has its bag at once, just as one that joins during a frame.
    EXPECT_NE(archetype->GetEntityDisposable(city), nullptr);
}

// A class no filter names is matched at once when it changes; a filter naming it later must
// still see every change after that, in either direction.
TEST(EntityMatching, ChangesOfAClassNoFilterNamedAreSeenByAFilterNamingItLater) {
    // Membership is checked three times: when the filter is created with the road off, after
    // turning it on, and after turning it off again, which must match the first answer.
    struct Case {
        const char* name;
        bool roadRequired;  // else excluded
        bool memberAfterCreation, memberAfterToggleBack;
    };
    const std::vector<Case> cases = {
        {"road required", true, false, true},
        {"road excluded", false, true, false},
    };
    for (const Case& c : cases) {
        // Each case needs its own run, since the first one's filter would already name the road
        // class for the second.
        Runtime runtime;
        EcsWorld& world = *EcsWorld::Instance();
        Entity& entity = MakeEntity<CCity, CRoad>(c.name);
        runtime.Step();
        entity.DisableComponent<CRoad>();
        // No filter names the road class yet, so the change is taken in at once and leaves nothing
        // pending.
        EXPECT_FALSE(entity.NeedToUpdateRegistration()) << c.name;
        runtime.Step();
        ComponentTypeSet required{ComponentTypeOf<CCity>()};
        ComponentTypeSet excluded;
        (c.roadRequired ? required : excluded).Add<CRoad>();
        // From here on a filter names the class, so the toggles below have to be noticed and
        // matched at the next step. With the road off, the filter that requires it starts without
        // the entity and the one that excludes it starts with it.
        auto archetype = world.GetArchetype(&required, &excluded);
        EXPECT_EQ(archetype->Contains(entity), c.memberAfterCreation) << c.name;
        entity.EnableComponent<CRoad>();
        runtime.Step();
        EXPECT_EQ(archetype->Contains(entity), c.memberAfterToggleBack) << c.name;
        entity.DisableComponent<CRoad>();
        runtime.Step();
        EXPECT_EQ(archetype->Contains(entity), c.memberAfterCreation) << c.name;
    }
}

TEST_F(EntitiesTest, AComponentDisabledAndEnabledInOneFrameChangesNothing) {
    Entity& entity = MakeEntity<CCity>("City");
    auto archetype = world.GetArchetype(&cityRequired, &noneExcluded);
    runtime.Step();
    // Created after the step, so the join itself is not counted.
    SignalCounter signals(*archetype);
    SubscriptionBag* bag = archetype->GetEntityDisposable(entity);
    // Shared: the bag outlives the test body and ends at shutdown.
    auto ended = std::make_shared<bool>(false);
    bag->Add([ended] { *ended = true; });
    // The matching at the end of the frame sees the final state, which equals the one before, so
    // the entity keeps its place, its bag and what the bag holds.
    entity.DisableComponent<CCity>();
    entity.EnableComponent<CCity>();
    runtime.Step();
    EXPECT_TRUE(archetype->Contains(entity));
    EXPECT_EQ(archetype->GetEntityDisposable(entity), bag);
    EXPECT_EQ(signals.Total(), 0u);
    EXPECT_FALSE(*ended);
}

TEST_F(EntitiesTest, DisablingAnEntityRemovesItEverywhereAtOnce) {
    Entity& entity = MakeEntity<CCity, CRoad>("City");
    ComponentTypeSet roadRequired{ComponentTypeOf<CRoad>()};
    // The entity is registered already, so both archetypes hold it from their creation.
    auto cities = world.GetArchetype(&cityRequired, &noneExcluded);
    auto roads = world.GetArchetype(&roadRequired, &noneExcluded);
    SignalCounter citySignals(*cities);
    SignalCounter roadSignals(*roads);
    // Leaving by deactivation doesn't wait for the end of the frame, and it is told through the
    // forced signal, not the ordinary one.
    entity.GetGameObject().SetActive(false);
    EXPECT_FALSE(cities->Contains(entity));
    EXPECT_FALSE(roads->Contains(entity));
    EXPECT_EQ(citySignals.forced, std::vector<Entity*>{&entity});
    EXPECT_EQ(roadSignals.forced, std::vector<Entity*>{&entity});
    EXPECT_TRUE(citySignals.removed.empty());
    EXPECT_FALSE(entity.IsRegistered());
    runtime.Step();
    // The step must not report the same departure a second time.
    EXPECT_EQ(citySignals.Total(), 1u);
}

TEST_F(EntitiesTest, LosingARequiredComponentRemovesAtTheEndOfTheFrameAndEndsTheBag) {
    Entity& entity = MakeEntity<CCity>("City");
    auto archetype = world.GetArchetype(&cityRequired, &noneExcluded);
    SignalCounter signals(*archetype);
    bool ended = false;
    archetype->GetEntityDisposable(entity)->Add([&ended] { ended = true; });
    entity.DisableComponent<CCity>();
    // The change is only pending until the step, so the entity is still a member and its bag still
    // holds.
    EXPECT_TRUE(archetype->Contains(entity));
    EXPECT_FALSE(ended);
    runtime.Step();
    EXPECT_FALSE(archetype->Contains(entity));
    EXPECT_TRUE(ended);
    // A lost component sends the ordinary removal signal; the forced one is for an entity that is
    // disabled.
    EXPECT_EQ(signals.removed, std::vector<Entity*>{&entity});
    EXPECT_TRUE(signals.forced.empty());
    EXPECT_EQ(archetype->GetEntityDisposable(entity), nullptr);
}

TEST_F(EntitiesTest, MatchingFollowsRequiredAndExcludedComponents) {
    struct Case {
        const char* name;
        bool city, road, locked;
        bool member;
    };
    const std::vector<Case> cases = {
        {"all required", true, true, false, true},
        {"one required missing", true, false, false, false},
        {"required and excluded", true, true, true, false},
        {"only excluded", false, false, true, false},
        {"nothing", false, false, false, false},
    };
    // A member needs both the city and the road, and must not have the lock.
    ComponentTypeSet required{ComponentTypeOf<CCity>(), ComponentTypeOf<CRoad>()};
    ComponentTypeSet excluded{ComponentTypeOf<CLocked>()};
    auto archetype = world.GetArchetype(&required, &excluded);
    std::vector<Entity*> entities;
    for (const Case& c : cases) {
        Entity& e = MakeEntity<>(c.name);
        // The void branch leaves the component uncreated, so "not enabled" here means that the
        // entity never had one.
        c.city ? e.EnableComponent<CCity>() : void();
        c.road ? e.EnableComponent<CRoad>() : void();
        c.locked ? e.EnableComponent<CLocked>() : void();
        // Kept in the order of the cases, so one index serves both lists.
        entities.push_back(&e);
    }
    runtime.Step();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(archetype->Contains(*entities[i]), cases[i].member) << cases[i].name;
    }
    // Enabling the excluded class removes a member at the end of the frame.
    entities[0]->EnableComponent<CLocked>();
    runtime.Step();
    EXPECT_FALSE(archetype->Contains(*entities[0]));
}

TEST_F(EntitiesTest, SetsOfEqualContentGetDistinctArchetypes) {
    ComponentTypeSet otherRequired{ComponentTypeOf<CCity>()};
    ComponentTypeSet otherExcluded;
    auto first = world.GetArchetype(&cityRequired, &noneExcluded);
    auto second = world.GetArchetype(&otherRequired, &otherExcluded);
    EXPECT_NE(first.get(), second.get());
    // The same two set objects lead back to the same archetype; equal content in other objects
    // does not.
    EXPECT_EQ(world.GetArchetype(&cityRequired, &noneExcluded).get(), first.get());
    SignalCounter firstSignals(*first);
    SignalCounter secondSignals(*second);
    Entity& entity = MakeEntity<CCity>("City");
    runtime.Step();
    EXPECT_EQ(firstSignals.added, std::vector<Entity*>{&entity});
    EXPECT_EQ(secondSignals.added, std::vector<Entity*>{&entity});
    // A bag belongs to one entity in one archetype, so leaving one filter can't end what was tied
    // to the other.
    EXPECT_NE(first->GetEntityDisposable(entity), second->GetEntityDisposable(entity));
}

// Sets that take the place of released ones (same addresses, other content) get their own
// archetype: one matching their content, not the one their predecessors asked for.
TEST_F(EntitiesTest, SetsAtTheAddressOfReleasedOnesGetAnArchetypeOfTheirContent) {
    MakeEntity<CCity>("City");
    Entity& road = MakeEntity<CRoad>("Road");
    runtime.Step();
    // An optional builds its value inside itself, so a reset followed by an emplace puts a new set
    // at the same address.
    std::optional<ComponentTypeSet> required;
    std::optional<ComponentTypeSet> excluded;
    required.emplace(std::initializer_list<ComponentType>{ComponentTypeOf<CCity>()});
    excluded.emplace();
    EntitiesArchetype* old = world.GetArchetype(&*required, &*excluded).get();
    ASSERT_FALSE(old->Contains(road));
    required.reset();
    excluded.reset();
    required.emplace(std::initializer_list<ComponentType>{ComponentTypeOf<CRoad>()});
    excluded.emplace();
    // A lookup by address alone would find the city archetype here, which doesn't hold the road.
    auto archetype = world.GetArchetype(&*required, &*excluded);
    EXPECT_TRUE(archetype->Contains(road));
    // The count shows that the city was not carried over either.
    EXPECT_EQ(archetype->SuitableEntities().Count(), 1);
}

TEST_F(EntitiesTest, NullSetsAreInvalidArguments) {
    // Either argument can be the null one, and each is refused by itself.
    EXPECT_THROW(world.GetArchetype(nullptr, &noneExcluded), std::invalid_argument);
    EXPECT_THROW(world.GetArchetype(&cityRequired, nullptr), std::invalid_argument);
}

TEST_F(EntitiesTest, ASecondComponentOfAListedClassIsRejectedAndDoesNotSpeakForTheFirst) {
    Entity& entity = MakeEntity<CCity>("City");
    CCity* first = entity.EComponent<CCity>();
    LogCapture log;
    // The object does get a second component, but the entity refuses to list it and logs an error,
    // so lookups still give the first.
    auto& second = entity.GetGameObject().AddComponent<CCity>();
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"<b>[Entity]:</b> Couldn't list component "
                                       "Veltra::Components::CCity: the entity already has one "
                                       "of this class."});
    EXPECT_EQ(entity.EComponent<CCity>(), first);
    // Disabling the unlisted one must not clear the class's bit, which stands for the first and
    // still enabled component.
    second.Disable();
    EXPECT_TRUE(entity.ComponentsBitSet().HasBit(CCity::ID()));
}

TEST_F(EntitiesTest, AnEntityEnabledAgainAloneMatchesItsEnabledComponents) {
    Entity& entity = MakeEntity<CCity>("City");
    auto archetype = world.GetArchetype(&cityRequired, &noneExcluded);
    // Just the entity is switched off; its component stays enabled and so will send no news when
    // the entity returns.
    entity.SetEnabled(false);
    EXPECT_FALSE(archetype->Contains(entity));
    runtime.Step();
    // The entity therefore has to collect its enabled components anew for the next step to match
    // it.
    entity.SetEnabled(true);
    runtime.Step();
    EXPECT_TRUE(archetype->Contains(entity));
}

TEST_F(EntitiesTest, AComponentEnabledWhileItsEntityIsDisabledCountsOnceTheEntityReturns) {
    Entity& entity = MakeEntity<>("Empty");
    auto archetype = world.GetArchetype(&cityRequired, &noneExcluded);
    entity.SetEnabled(false);
    // The component is enabled while its entity is in no archetype, so it has to be picked up when
    // the entity comes back.
    entity.GetGameObject().AddComponent<CCity>();
    runtime.Step();  // the end-of-frame pass has nothing to do with an unregistered entity
    entity.SetEnabled(true);
    runtime.Step();
    EXPECT_TRUE(archetype->Contains(entity));
}

TEST_F(EntitiesTest, ADisabledEntityJoinsNoFilterItsClearedBitsWouldPass) {
    ComponentTypeSet nothing;
    ComponentTypeSet lockedExcluded{ComponentTypeOf<CLocked>()};
    // With nothing required and nothing excluded, this filter takes each enabled entity, whatever
    // it carries.
    auto everything = world.GetArchetype(&nothing, &noneExcluded);
    auto unlocked = world.GetArchetype(&nothing, &lockedExcluded);
    Entity& entity = MakeEntity<CLocked>("Locked");
    runtime.Step();
    EXPECT_TRUE(everything->Contains(entity));
    EXPECT_FALSE(unlocked->Contains(entity));
    // With its bits cleared the entity carries no lock, which would satisfy the second filter too.
    // Being disabled has to decide before the bits are looked at.
    entity.GetGameObject().SetActive(false);
    EXPECT_FALSE(everything->Contains(entity));
    EXPECT_FALSE(unlocked->Contains(entity));
}

TEST_F(EntitiesTest, ArchetypesGrowByDoublingPastTheirDefaultCapacity) {
    auto archetype = world.GetArchetype(&cityRequired, &noneExcluded);
    // One more than the default capacity forces a single growth, so the capacity must be exactly
    // twice the default.
    const int n = EcsWorld::EntitiesArchetypesDefaultCacheSize + 1;
    for (int i = 0; i < n; ++i) {
        MakeEntity<CCity>("City" + std::to_string(i));
    }
    runtime.Step();
    EXPECT_EQ(archetype->SuitableEntities().Count(), n);
    EXPECT_EQ(archetype->CurrentCapacity(), 2 * EcsWorld::EntitiesArchetypesDefaultCacheSize);
    for (Entity* e : archetype->SuitableEntities()) {
        // Looks at each member, so the bags of those that joined before the growth and after it
        // are both covered.
        EXPECT_NE(archetype->GetEntityDisposable(*e), nullptr);
    }
}

TEST_F(EntitiesTest, AChangedEntityMovedIntoTheGapOfAnUnregisteredOneIsStillMatched) {
    Entity& first = MakeEntity<CCity>("First");
    MakeEntity<CCity>("Middle");
    Entity& last = MakeEntity<CCity>("Last");
    auto archetype = world.GetArchetype(&cityRequired, &noneExcluded);
    runtime.Step();
    // Leaves a change pending that is not matched until the step, by which time this entity has
    // another place among the registered ones.
    last.DisableComponent<CCity>();
    // The last registered entity takes the first one's place while its change is pending.
    first.GetGameObject().SetActive(false);
    runtime.Step();
    EXPECT_FALSE(archetype->Contains(last));
    // Middle alone is left: the first entity is inactive and the last has lost its city.
    EXPECT_EQ(archetype->SuitableEntities().Count(), 1);
    // Another change after the move checks that the entity is also found at its new place in later
    // frames.
    last.EnableComponent<CCity>();
    runtime.Step();
    EXPECT_TRUE(archetype->Contains(last));
}

TEST_F(EntitiesTest, ManyArchetypesKeepTheirMembersAndPositionsApart) {
    // More filters than an entity keeps inline (positions, membership words).
    constexpr int archetypes = 150;
    std::vector<std::unique_ptr<ComponentTypeSet>> required;
    std::vector<std::shared_ptr<EntitiesArchetype>> held;
    for (int i = 0; i < archetypes; ++i) {
        // Equal content at different addresses makes 150 separate archetypes. Each set is
        // allocated on its own, so its address holds while the vector grows.
        required.push_back(std::make_unique<ComponentTypeSet>(
            std::initializer_list<ComponentType>{ComponentTypeOf<CCity>()}));
        held.push_back(world.GetArchetype(required.back().get(), &noneExcluded));
    }
    Entity& a = MakeEntity<CCity>("A");
    Entity& b = MakeEntity<CCity>("B");
    Entity& c = MakeEntity<CCity>("C");
    runtime.Step();
    const auto members = [](const EntitiesArchetype& archetype) {
        const auto& list = archetype.SuitableEntities();
        return std::vector<Entity*>(list.begin(), list.end());
    };
    for (const auto& archetype : held) {
        ASSERT_EQ(members(*archetype), (std::vector<Entity*>{&a, &b, &c}));
    }
    // The list goes from a, b, c to c, b, and then to b. Removing c by its old position 2 would
    // miss it, and each archetype keeps its own position for it.
    a.DisableComponent<CCity>();  // c moves into a's slot
    runtime.Step();
    c.DisableComponent<CCity>();  // and must leave from there
    runtime.Step();
    for (const auto& archetype : held) {
        ASSERT_EQ(members(*archetype), std::vector<Entity*>{&b}) << archetype->Index();
        ASSERT_TRUE(archetype->Contains(b));
        ASSERT_FALSE(archetype->Contains(a) || archetype->Contains(c));
    }
    // Deactivation must empty all of the archetypes at once, with no step in between.
    b.GetGameObject().SetActive(false);
    for (const auto& archetype : held) {
        ASSERT_EQ(archetype->SuitableEntities().Count(), 0);
    }
}

TEST_F(EntitiesTest, AnEntityMadeAfterADestroyedOneGetsAFreshBag) {
    auto archetype = world.GetArchetype(&cityRequired, &noneExcluded);
    Entity& gone = MakeEntity<CCity>("Gone");
    runtime.Step();
    bool goneEnded = false;
    // Shows that destroying the object ends the bag of its entity.
    archetype->GetEntityDisposable(gone)->Add([&goneEnded] { goneEnded = true; });
    Object::Destroy(&gone.GetGameObject());
    runtime.Step();
    EXPECT_TRUE(goneEnded);
    // The newcomer may be filed under the destroyed entity's number.
    Entity& next = MakeEntity<CCity>("Next");
    runtime.Step();
    ASSERT_TRUE(archetype->Contains(next));
    SubscriptionBag* bag = archetype->GetEntityDisposable(next);
    ASSERT_NE(bag, nullptr);
    // An empty bag proves that nothing of the destroyed entity was handed on.
    EXPECT_EQ(bag->Count(), 0u);
    // The new bag must work as well: its entry has to run when this entity leaves.
    bool nextEnded = false;
    bag->Add([&nextEnded] { nextEnded = true; });
    next.DisableComponent<CCity>();
    runtime.Step();
    EXPECT_TRUE(nextEnded);
    EXPECT_EQ(archetype->SuitableEntities().Count(), 0);
}

TEST_F(EntitiesTest, AChangeASubscriberMakesIsSeenByTheFiltersMatchedAfterIt) {
    Entity& entity = MakeEntity<CRoad>("Road");
    runtime.Step();
    // Matched in creation order: the first filter's subscriber changes the entity, and the
    // two later filters must judge it as it is then.
    ComponentTypeSet cityAndLocked{ComponentTypeOf<CCity>(), ComponentTypeOf<CLocked>()};
    ComponentTypeSet locked{ComponentTypeOf<CLocked>()};
    auto cities = world.GetArchetype(&cityRequired, &noneExcluded);
    auto lockedCities = world.GetArchetype(&cityAndLocked, &noneExcluded);
    auto unlockedCities = world.GetArchetype(&cityRequired, &locked);
    SubscriptionBag bag;
    // As soon as the first filter takes the entity, this subscriber locks it, in the middle of the
    // same matching pass.
    bag.Add(
        cities->OnEntityAdded.Subscribe([](Entity* const& e) { e->EnableComponent<CLocked>(); }));
    entity.EnableComponent<CCity>();
    // Bits read once before the pass would show a city without a lock, and the two later filters
    // would answer the wrong way round.
    runtime.Step();
    EXPECT_TRUE(cities->Contains(entity));
    EXPECT_TRUE(lockedCities->Contains(entity));
    EXPECT_FALSE(unlockedCities->Contains(entity));
}

TEST(EntitiesAtQuit, ArchetypesLetTheirMembersGoWithoutSignals) {
    Runtime runtime;
    ComponentTypeSet required{ComponentTypeOf<CCity>()};
    ComponentTypeSet excluded;
    // The shared pointer held here keeps the archetype readable after the shutdown below.
    auto archetype = EcsWorld::Instance()->GetArchetype(&required, &excluded);
    Entity& entity = MakeEntity<CCity>("City");
    runtime.Step();
    bool ended = false;
    archetype->GetEntityDisposable(entity)->Add([&ended] { ended = true; });
    // Subscribed after the join, so a signal counted here could come from the shutdown alone.
    SignalCounter signals(*archetype);
    LogCapture log;
    // Called by hand and not left to the destructor, so the results can be checked while the test
    // still runs.
    runtime.Shutdown();
    // The bag ends although no removal is signalled, so what was tied to the membership is
    // released at quit too.
    EXPECT_TRUE(ended);
    EXPECT_EQ(archetype->SuitableEntities().Count(), 0);
    EXPECT_EQ(signals.Total(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

}  // namespace
