// The object pool: reuse, the manager's spawn forms, effect pre-warming, self-returning objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template_pool.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_pool.h"
#include "game/utilities/despawn_in_time.h"
#include "game/utilities/pool.h"

namespace {
using namespace Engine;
using Veltra::AppManagers::MPool;
using Veltra::Utilities::DespawnInTime;
using Veltra::Utilities::Pool;

// Counts wakes, so a test can tell a reused instance from a new one: the count carries over when
// an object is despawned and spawned again.
struct Counter : Behaviour {
    int Enables = 0;
    void OnEnable() override { ++Enables; }
};

// Where the object stood when it woke.
struct EnablePlace : Behaviour {
    // Grows with each wake and is not cleared on return, so the last entry belongs to the latest
    // spawn.
    std::vector<glm::vec3> Seen;
    void OnEnable() override { Seen.push_back(GetTransform().Position()); }
};

struct PoolTest : ::testing::Test {
    // Templates are registered through static calls, outside the fixture's members, so they are
    // cleared after each test. TearDown runs before the members are destroyed, so the pool and
    // runtime still exist here.
    void TearDown() override { Templates::Clear(); }
    // Members initialise in declaration order: the runtime exists before a game object is created,
    // and the log is already capturing when the pool is built.
    Runtime runtime;
    LogCapture log;
    const Template& icon = Templates::Register("Icon", [](GameObject& go) {
        go.AddComponent<Counter>();
        GameObject::Create("Bubble", &go.GetTransform());
    });
    TemplatePool& main = GameObject::Create("Pool").AddComponent<TemplatePool>();

    // The manager is handed the fixture's pool, so tests spawn through the manager and read the
    // free counts from main. An empty fxs leaves no effects to pre-warm.
    MPool& PlaceManager(std::vector<const Template*> fxs = {}) {
        return GameObject::Create("MPool").AddComponent<MPool>(&main, std::move(fxs));
    }
};

TEST_F(PoolTest, DespawnedInstancesAreReusedInactiveUnderThePool) {
    MPool& pool = PlaceManager();
    Transform& first = pool.Spawn(icon, {1, 2, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(first.GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(first.Position(), glm::vec3(1, 2, 0));
    EXPECT_EQ(first.ChildCount(), 1);
    pool.Despawn(*first.GetGameObject().GetComponent<Counter>());
    EXPECT_FALSE(first.GetGameObject().ActiveSelf());
    EXPECT_EQ(first.Parent(), &main.GetTransform());
    EXPECT_EQ(first.Position(), glm::vec3(1, 2, 0));  // world placement kept
    EXPECT_EQ(main.FreeCount(icon), 1u);

    GameObject& parent = GameObject::Create("City");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    Transform& again = pool.Spawn(icon, &parent.GetTransform(), {0, 1, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.Position(), glm::vec3(10, 1, 0));
    // One wake from the first spawn and one from the reuse; a newly built instance would show 1.
    EXPECT_EQ(again.GetGameObject().GetComponent<Counter>()->Enables, 2);
    EXPECT_EQ(main.FreeCount(icon), 0u);
}

// OnEnable of a spawned object already sees the place it was spawned at, whether the object
// is new or reused, for each spawn form that takes a place.
TEST_F(PoolTest, ASpawnedObjectIsPlacedBeforeItWakes) {
    const Template& marker =
        Templates::Register("Marker", [](GameObject& go) { go.AddComponent<EnablePlace>(); });
    MPool& pool = PlaceManager();
    GameObject& parent = GameObject::Create("City");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    const glm::quat none(1, 0, 0, 0);
    const struct {
        const char* Name;
        // The lambdas below spell out their Transform& return type because plain deduction would
        // drop the reference and yield a copy instead of the spawned object's own transform.
        std::function<Transform&()> Spawn;
        glm::vec3 At;
    } cases[] = {
        {"world",
         [&]() -> Transform& {
             return pool.Spawn(marker, {1, 2, 0}, none);
         },
         {1, 2, 0}},
        {"world under a parent",
         [&]() -> Transform& {
             // With the parent last, the position is in world space: the object wakes at (3, 4, 0)
             // although the parent stands at x = 10.
             return pool.Spawn(marker, {3, 4, 0}, none, &parent.GetTransform());
         },
         {3, 4, 0}},
        {"local under a parent",
         [&]() -> Transform& {
             // With the parent before the position, the place is local: (10, 0, 0) + (0, 1, 0)
             // gives (10, 1, 0).
             return pool.Spawn(marker, &parent.GetTransform(), {0, 1, 0}, none);
         },
         {10, 1, 0}},
    };
    for (const char* round : {"new", "reused"}) {
        for (const auto& c : cases) {
            Transform& t = c.Spawn();
            auto& seen = t.GetGameObject().GetComponent<EnablePlace>()->Seen;
            // Stops the test before back() is called on an empty vector, which is undefined.
            ASSERT_FALSE(seen.empty()) << c.Name << ", " << round;
            EXPECT_EQ(seen.back(), c.At) << c.Name << ", " << round;
            EXPECT_EQ(t.Position(), c.At) << c.Name << ", " << round;
            pool.Despawn(t.GetGameObject());
        }
    }
}

TEST_F(PoolTest, ForeignOrTwiceReturnedObjectsAreNotPooled) {
    MPool& pool = PlaceManager();
    Transform& t = pool.Spawn(icon);
    pool.Despawn(t.GetGameObject());
    // The second return must change nothing and log nothing. Were the object listed as free twice,
    // two later spawns could be handed the same instance.
    pool.Despawn(t.GetGameObject());
    EXPECT_EQ(main.FreeCount(icon), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // An object the pool never gave out is left as it is, through every form of the call.
    GameObject& city = GameObject::Create("City");
    GameObject& stranger = GameObject::Create("Stranger", &city.GetTransform());
    // A parent and a local offset of its own make any reparenting or move by the pool show up in
    // the checks below.
    stranger.GetTransform().SetLocalPosition({3, 4, 0});
    const std::function<void()> forms[] = {
        [&] { pool.Despawn(stranger); },
        [&] { pool.Despawn(stranger.GetTransform()); },
        [&] { pool.Despawn(stranger.GetTransform(), main); },
    };
    for (const auto& despawn : forms) {
        despawn();
        EXPECT_TRUE(stranger.ActiveSelf());
        EXPECT_EQ(stranger.GetTransform().Parent(), &city.GetTransform());
        EXPECT_EQ(stranger.GetTransform().LocalPosition(), glm::vec3(3, 4, 0));
    }
    // One error for each of the three forms. The whole log is compared, so the double return above
    // must have added none.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>(3,
                                       "'Stranger' did not come from this pool; it is left as "
                                       "it is."));
}

TEST_F(PoolTest, StaticEntryWithoutTheManagerLogsAndChangesNothing) {
    GameObject& object = GameObject::Create("Loose");
    Pool::Despawn(object);
    // The static form yields a pointer, so a missing manager shows as nullptr, whereas the
    // manager's own Spawn returns a reference.
    EXPECT_EQ(Pool::Spawn(icon, {}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(object.ActiveSelf());
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"[Pool]: Action failed. MPool is not initialized.",
                                        "[Pool]: Action failed. MPool is not initialized."}));
}

TEST_F(PoolTest, ManagerWithoutMainPoolGivesUp) {
    GameObject::Create("MPool").AddComponent<MPool>(nullptr, std::vector<const Template*>{});
    // A manager that failed to initialise must not be resolvable either, so callers get null, not
    // a manager without a pool.
    EXPECT_EQ(Brimlet::Core::ManagersCore::Managers::Resolve<MPool>(), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"<b>[MPool]:</b> Main pool is not set",
                                        "<b>[MPool]:</b> Initialization failed!"}));
}

TEST_F(PoolTest, EffectsArePlayedOnceFarAwayThenReturned) {
    const Template& spark =
        Templates::Register("Spark", [](GameObject& go) { go.AddComponent<Counter>(); });
    PlaceManager({&spark});
    runtime.Step();  // waits a frame, then spawns
    ASSERT_EQ(main.FreeCount(spark), 0u);
    runtime.Step();
    // A free count of 1 shows that the effect was spawned and came back, since the pool held none
    // a frame earlier.
    EXPECT_EQ(main.FreeCount(spark), 1u);
    // Returning keeps the world position, so the pooled instance still shows where it was played:
    // 1000 on each axis.
    EXPECT_EQ(main.GetTransform().GetChild(0).Position(), glm::vec3(1000.0f));
}

TEST_F(PoolTest, TimedReturnHappensOnceEvenIfReturnedEarly) {
    MPool& pool = PlaceManager();
    const Template& timed =
        Templates::Register("Timed", [](GameObject& go) { go.AddComponent<DespawnInTime>(1.0f); });
    Transform& a = pool.Spawn(timed);
    runtime.RunFrames(30);  // 0.5 s: returned by other code
    pool.Despawn(a.GetGameObject());
    Transform& b = pool.Spawn(timed);  // the same object, spawned anew
    ASSERT_EQ(&a, &b);
    // 30 + 40 = 70 frames, about 1.17 s since the first spawn but only 0.67 s since the second, so
    // a leftover first timer would already have returned the object.
    runtime.RunFrames(40);  // past the first timer's second: the old timer must not fire
    EXPECT_TRUE(b.GetGameObject().ActiveSelf());
    // 40 + 25 = 65 frames since the second spawn, about 1.08 s, so its own timer has run out.
    runtime.RunFrames(25);  // one second after the second spawn
    EXPECT_FALSE(b.GetGameObject().ActiveSelf());
    // The early return and the timed one together leave a single free entry, as the second spawn
    // took the first one out.
    EXPECT_EQ(main.FreeCount(timed), 1u);
}

}  // namespace
