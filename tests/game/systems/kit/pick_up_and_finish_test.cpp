// Pick-ups pulled to the player and picked on contact, and the finish zone's one win per
// registration with its fountains.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/template_pool.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render3d/particle_system.h"
#include "game/app_core/events.h"
#include "game/app_managers/m_pool.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/pick_up_components.h"
#include "game/systems/kit/es_finish_zone.h"
#include "game/systems/kit/es_pick_up_item.h"
#include "tests/game/systems/kit/kit_fixture.h"

namespace {
using namespace KitTest;
using Veltra::AppCore::Events;

// Checks coins and the finish zone by placing bodies in the kit's world and letting frames run.
// StartWithPickUps has to come first: it brings up the pool manager, then the base fixture's
// managers and distance system, then the two systems under test. Walker, Coin and Zone build the
// bodies. A coin is drawn towards the object published in world->Player, while contact goes by the
// CPlayer marker, so the coin tests with a player set both and the zone test needs just the
// marker.
struct PickUpFinishFixture : KitFixture {
    void StartWithPickUps() {
        GameObject& poolObject = GameObject::Create("Pool");
        auto& templatePool = poolObject.AddComponent<TemplatePool>();
        GameObject& poolManager = GameObject::Create("PoolManager");
        // Kept inactive while MPool is added, so the manager is enabled with its pool already
        // handed over. It is active before Start brings up the other managers.
        poolManager.SetActive(false);
        poolManager.AddComponent<MPool>(&templatePool, std::vector<const Template*>{});
        poolManager.SetActive(true);
        Start();
        // These come after Start, whose ESDistanceToPlayer serves the CDistanceToPlayer component
        // that each coin carries.
        GameObject& systems = GameObject::Create("KitSystems");
        systems.AddComponent<Veltra::Systems::ESPickUpItem>();
        systems.AddComponent<Veltra::Systems::ESFinishZone>();
        runtime.RunFrames(2);
    }
    // A capsule on a body without gravity, so that a test can place it where it likes.
    GameObject& Walker(const std::string& name, glm::vec3 at, bool player, bool trigger = false) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(at);
        go.AddComponent<Rigidbody>().SetUseGravity(false);
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0.0f, 0.9f, 0.0f});
        capsule.SetIsTrigger(trigger);
        if (player) {
            // The marker alone does not set world->Player. A test that wants coins drawn to this
            // walker has to publish it as well.
            go.AddComponent<CPlayer>();
        }
        return go;
    }
    CPickUpItem& Coin(glm::vec3 at, float range) {
        GameObject& go = GameObject::Create("Coin");
        go.GetTransform().SetPosition(at);
        auto& sphere = go.AddComponent<SphereCollider>();
        sphere.SetRadius(0.3f);
        // A trigger reports the touch without pushing the walker away.
        sphere.SetIsTrigger(true);
        go.AddComponent<CDistanceToPlayer>();
        auto& item = go.AddComponent<CPickUpItem>();
        item.PickUpRange = range;
        // The range is set before this frame, in which the coin gets registered, so its systems
        // start from the final value.
        runtime.RunFrames(1);
        return item;
    }
    CFinishZone& Zone(glm::vec3 at) {
        GameObject& go = GameObject::Create("Finish");
        go.GetTransform().SetPosition(at);
        auto& box = go.AddComponent<BoxCollider>();
        // Placed at (10, 1.5, 0), the box covers x from 8 to 12 and stands on y = 0, so a walker
        // at the origin is well outside it.
        box.SetSize({4.0f, 3.0f, 4.0f});
        box.SetIsTrigger(true);
        auto& zone = go.AddComponent<CFinishZone>();
        for (int i = 0; i < 2; ++i) {
            GameObject& f = GameObject::Create("Fountain", &go.GetTransform());
            auto& ps = f.AddComponent<ParticleSystem>();
            ps.Main.PlayOnAwake = true;  // stopped by the zone when it registers
            // The fountains must be in the list before the frame below, since the zone stops them
            // when it registers.
            zone.MoneyFountainsPS.push_back(&ps);
        }
        runtime.RunFrames(1);
        return zone;
    }
};

TEST_F(PickUpFinishFixture, CoinInRangeFliesToThePlayerAndIsPickedOnce) {
    StartWithPickUps();
    GameObject& player = Walker("Player", {0.0f, 0.0f, 0.0f}, true);
    world->Player.SetValue(Ref<GameObject>(player));
    // 4 units from the player with a range of 5, so the pull starts without the player moving.
    CPickUpItem& coin = Coin({4.0f, 0.3f, 0.0f}, 5.0f);
    int picked = 0;
    auto s = coin.Picked.Subscribe([&] { ++picked; });
    // The coin reference dangles once the object is destroyed. This handle is taken while the coin
    // still exists and reads null afterwards.
    const Ref<GameObject> coinObject(&coin.GetGameObject());
    RunSeconds(1.0);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(coinObject.Get(), nullptr);  // not from the pool: destroyed
}

TEST_F(PickUpFinishFixture, CoinOutOfRangeOrWithoutAPlayerStays) {
    StartWithPickUps();
    // 2 units from the origin would be within the range of 5, but no player has been published
    // yet, so there is nothing to fly to.
    CPickUpItem& alone = Coin({2.0f, 0.3f, 0.0f}, 5.0f);
    RunSeconds(0.5);
    // The exact comparison is deliberate: a coin that nothing moves keeps its position to the last
    // bit, and even a tiny pull would show.
    EXPECT_EQ(alone.GetTransform().Position(), glm::vec3(2.0f, 0.3f, 0.0f));
    GameObject& player = Walker("Player", {0.0f, 0.0f, 0.0f}, true);
    world->Player.SetValue(Ref<GameObject>(player));
    // 9 units away against a range of 5. The player is now present, so distance alone holds this
    // coin back.
    CPickUpItem& far = Coin({9.0f, 0.3f, 0.0f}, 5.0f);
    int picked = 0;
    auto s = far.Picked.Subscribe([&] { ++picked; });
    RunSeconds(1.0);
    EXPECT_EQ(picked, 0);
    EXPECT_EQ(far.GetTransform().Position(), glm::vec3(9.0f, 0.3f, 0.0f));
}

TEST_F(PickUpFinishFixture, ANonPlayerTouchingACoinPicksNothing) {
    StartWithPickUps();
    // 23 units from the coin, whose range is 1. The player neither pulls nor touches it, which
    // leaves the bot as the one possible cause of a pick.
    GameObject& player = Walker("Player", {-20.0f, 0.0f, 0.0f}, true);
    world->Player.SetValue(Ref<GameObject>(player));
    CPickUpItem& coin = Coin({3.0f, 0.3f, 0.0f}, 1.0f);
    int picked = 0;
    auto s = coin.Picked.Subscribe([&] { ++picked; });
    // Stands at the coin's own x and z, so the two overlap from the first step.
    Walker("Bot", {3.0f, 0.0f, 0.0f}, false);
    RunSeconds(0.5);
    EXPECT_EQ(picked, 0);
}

TEST_F(PickUpFinishFixture, PlayerEnteringTheZoneWinsOnceAndPlaysTheFountainsForAWhile) {
    StartWithPickUps();
    int wins = 0;
    auto s = Events::WinConditionReached().Subscribe([&] { ++wins; });
    CFinishZone& zone = Zone({10.0f, 1.5f, 0.0f});
    // The fountains were built with PlayOnAwake, so finding them silent shows that registering the
    // zone stopped them.
    for (ParticleSystem* f : zone.MoneyFountainsPS) {
        EXPECT_FALSE(f->IsPlaying());
    }
    // Neither a trigger nor a collider without the player's marker counts.
    GameObject& ghost = Walker("Ghost", {10.0f, 0.0f, 0.0f}, true, true);
    GameObject& bot = Walker("Bot", {10.0f, 0.0f, 1.0f}, false);
    RunSeconds(0.3);
    EXPECT_EQ(wins, 0);
    EXPECT_FALSE(zone.Entered);
    // Both are removed before the player arrives, so a later win can come from the player alone.
    Object::Destroy(&ghost);
    Object::Destroy(&bot);
    GameObject& player = Walker("Player", {0.0f, 0.0f, 0.0f}, true);
    // The player first spends 18 frames outside, so the move that follows is a real entry and not
    // a start inside the zone.
    RunSeconds(0.3);
    player.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    RunSeconds(0.3);
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(zone.Entered);
    for (ParticleSystem* f : zone.MoneyFountainsPS) {
        EXPECT_TRUE(f->IsEmitting());
    }
    // Out and in again: no second win.
    player.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    // Long enough outside for the physics to notice the exit; otherwise the return would not be a
    // second entry.
    RunSeconds(0.3);
    player.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    RunSeconds(0.3);
    EXPECT_EQ(wins, 1);
    // This wait comes on top of the 0.9 s since the first entry and the 0.3 s since the second, so
    // the fountains' time is over whichever entry it is counted from.
    RunSeconds(zone.FountainsDuration);
    for (ParticleSystem* f : zone.MoneyFountainsPS) {
        // Asks about emission rather than playing, because particles already in the air may
        // outlive the emission.
        EXPECT_FALSE(f->IsEmitting());
    }
}

}  // namespace
