// The kit's navigation tests: the world and data managers over the shipped configuration, a
// navigation surface over a small level, the kit's navigation systems, and bots and a player.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_surface.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_world.h"
#include "game/components/kit/navigation_components.h"
#include "game/components/map_components.h"
#include "game/configs/config_set.h"
#include "game/systems/kit/es_bot_behaviour.h"
#include "game/systems/kit/es_distance_to_player.h"
#include "game/systems/kit/es_nma_movement.h"
#include "game/utilities/animation_curves/curves.h"
#include "tests/support/minimal_managers.h"

namespace KitTest {

using namespace Engine;
using namespace Veltra::AppManagers;
using namespace Veltra::Components;

// A 20 x 20 floor (top at y = 0) with a block 4 x 4 wide and 3 high in the middle.
inline NavGeometry Level() {
    NavGeometry g;
    // The second argument is half the size on each axis: 10 each way gives the 20 wide floor, and
    // a centre at -0.5 with half height 0.5 puts its top at 0. The block likewise reaches from 0
    // to 3.
    g.AddBox({0.0f, -0.5f, 0.0f}, {10.0f, 0.5f, 10.0f});
    g.AddBox({0.0f, 1.5f, 0.0f}, {2.0f, 1.5f, 2.0f});
    return g;
}
// On the floor, clear of the block, which ends at -2, and of the floor's edge at -10. Start also
// passes it as the seed point for building the surface.
inline constexpr glm::vec3 kSpawn{-7.0f, 0.0f, -7.0f};
inline constexpr glm::vec3 kBlockTop{0.0f, 3.0f, 0.0f};

// Borrowed pointers to one bot's parts, filled in by AddBot. They dangle once the object is
// destroyed.
struct Bot {
    GameObject* Object = nullptr;
    CBotBehaviour* Behaviour = nullptr;
    CNMAMovement* Movement = nullptr;
    CDistanceToPlayer* Distance = nullptr;
    NavAgent* Agent = nullptr;
};

// The constructor prepares settings, configuration and random numbers, but no world yet. A test
// calls Start first, then AddPlayer, which writes through the world pointer that Start sets.
struct KitFixture : ::testing::Test {
    KitFixture() {
        // Installed before the configuration is loaded and the managers are made, so that settings
        // live in memory and each test begins with an empty store.
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        configs = TestSupport::LoadShippedConfigs();
        // A fixed seed makes the random draws the same on every run.
        Random::Seed(5);
    }
    // The store is installed globally, so it is taken out here rather than left for the next test.
    ~KitFixture() override { SettingsStore::Install(nullptr); }

    // Managers, then the surface built over `geometry`, then the systems.
    void Start(const NavGeometry& geometry = Level()) {
        const TestSupport::DataManagers managers =
            TestSupport::AddDataManagers(configs, -1, "Start");
        // MWorld joins the managers' object before the activation below, so it comes up together
        // with the data managers.
        world = &managers.Object->AddComponent<MWorld>();
        managers.Object->SetActive(true);
        surface = &GameObject::Create("Level").AddComponent<NavSurface>();
        const std::vector<glm::vec3> seeds = {kSpawn};
        std::string error;
        // A failed build is reported with its error text, but Start carries on, so later
        // expectations may fail as a consequence.
        EXPECT_TRUE(surface->Build(geometry, seeds, NavMeshSettings{}, error)) << error;
        GameObject& systems = GameObject::Create("Systems");
        systems.AddComponent<Veltra::Systems::ESDistanceToPlayer>();
        systems.AddComponent<Veltra::Systems::ESNMAMovement>();
        systems.AddComponent<Veltra::Systems::ESBotBehaviour>();
        runtime.RunFrames(3);
    }

    Bot AddBot(const std::string& name, glm::vec3 at) {
        Bot b;
        b.Object = &GameObject::Create(name);
        // Placed before the agent is added, so the agent never sees the object at the origin.
        b.Object->GetTransform().SetPosition(at);
        b.Agent = &b.Object->AddComponent<NavAgent>();
        b.Object->AddComponent<CBot>();
        b.Behaviour = &b.Object->AddComponent<CBotBehaviour>();
        b.Distance = &b.Object->AddComponent<CDistanceToPlayer>();
        b.Movement = &b.Object->AddComponent<CNMAMovement>();
        // The movement component gets its agent before the frame below, in which the bot is
        // registered. That frame also advances bots added earlier by one step.
        b.Movement->TakeAgent(*b.Agent);
        runtime.RunFrames(1);  // registered at the end of the frame
        return b;
    }

    GameObject& AddPlayer(glm::vec3 at) {
        GameObject& p = GameObject::Create("Player");
        p.GetTransform().SetPosition(at);
        // Publishing the object in the world is what makes it the player here. It has no collider
        // and no CPlayer marker, and Start must have set the world pointer.
        world->Player.SetValue(Ref<GameObject>(p));
        return p;
    }

    // Rounds to the nearest of 60 frames a second: 0.5 s is 30 frames.
    void RunSeconds(double seconds) { runtime.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Distance on the ground plane with height left out: from (0, 3, 0) to (3, 0, 4) it is 5.
    static float Flat(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

    Runtime runtime;
    Veltra::Configs::ConfigSet configs;
    // Both pointers are null until Start and are not owned by the fixture.
    MWorld* world = nullptr;
    NavSurface* surface = nullptr;
};

}  // namespace KitTest
