// Navigation: building the arena's mesh against building its bare floor, and a frame of 100
// bots (crowd, transforms and the four bot systems) against the crowd's own step for the same
// agents.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_surface.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_world.h"
#include "game/components/kit/navigation_components.h"
#include "game/components/map_components.h"
#include "game/configs/config_set.h"
#include "game/scenes/kit/kit_arena_layout.h"
#include "game/systems/kit/es_bot_behaviour.h"
#include "game/systems/kit/es_distance_to_player.h"
#include "game/systems/kit/es_nma_movement.h"
#include "game/systems/kit/es_pick_up_item.h"

namespace {
using namespace Engine;
using namespace Veltra;
namespace Arena = Veltra::Scenes::KitArena;

// Two benchmarks time NavMesh::Build on arena geometry, and two time frames on a finished mesh,
// one with a bare NavCrowd and one with a whole Runtime scene. All four take the arena layout, the
// player spawn as the single seed and default mesh settings, so their figures can be set side by
// side. Scenes, agents and geometry are prepared before the loop over the state, so only the loop
// body is measured.
constexpr int kBots = 100;

void BM_MeshBuild_BareFloor(benchmark::State& state) {
    NavGeometry floor;
    // The first arena solid stands in for the floor, so this relies on the layout keeping the
    // floor at index 0.
    floor.AddBox(Arena::Solids()[0].Center, Arena::Solids()[0].HalfExtents);
    const std::vector<glm::vec3> seeds = {Arena::kPlayerSpawn};
    for (auto _ : state) {
        std::string error;
        auto mesh = NavMesh::Build(floor, seeds, NavMeshSettings{}, error);
        benchmark::DoNotOptimize(mesh->PolygonCount());
    }
}
BENCHMARK(BM_MeshBuild_BareFloor)->Unit(benchmark::kMillisecond);

void BM_MeshBuild_Arena(benchmark::State& state) {
    const NavGeometry geometry = Arena::Geometry();
    const std::vector<glm::vec3> seeds = {Arena::kPlayerSpawn};
    int polygons = 0;
    for (auto _ : state) {
        std::string error;
        auto mesh = NavMesh::Build(geometry, seeds, NavMeshSettings{}, error);
        // Declared outside the loop so that the count from the last build is still there for the
        // counter.
        polygons = mesh->PolygonCount();
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_MeshBuild_Arena)->Unit(benchmark::kMillisecond);

// The crowd alone: 100 agents wandering between fixed points, stepped 1/60 s at a time.
void BM_Crowd_Step100(benchmark::State& state) {
    std::string error;
    const std::vector<glm::vec3> seeds = {Arena::kPlayerSpawn};
    auto mesh = NavMesh::Build(Arena::Geometry(), seeds, NavMeshSettings{}, error);
    // The mesh is declared before the crowd, so it is destroyed after it.
    NavCrowd crowd(*mesh, 256);
    const auto spawns = Arena::BotSpawns(kBots);
    std::vector<int> ids;
    for (const glm::vec3& p : spawns) {
        ids.push_back(crowd.Add(p, NavAgentParams{}));
    }
    // A fixed seed gives the same series of random draws on every run.
    std::mt19937_64 generator(3);
    auto retarget = [&] {
        for (int id : ids) {
            glm::vec3 unused;
            // Targets are drawn around each agent's current position; when no point is found, the
            // agent is sent to the player spawn instead.
            const auto p = mesh->RandomPointAround(crowd.Position(id), 10.0f, generator);
            crowd.SetDestination(id, p.value_or(Arena::kPlayerSpawn), unused);
        }
    };
    retarget();
    int frame = 0;
    for (auto _ : state) {
        crowd.Update(1.0f / 60.0f);
        // New targets come every 120 steps, which is 2 s of simulated time at 1/60 s a step. The
        // clock is paused so that the point searches don't count as crowd time.
        if (++frame % 120 == 0) {
            state.PauseTiming();
            retarget();
            state.ResumeTiming();
        }
    }
    state.counters["agents"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_Crowd_Step100)->Unit(benchmark::kMicrosecond);

// The game's frame: the surface steps the crowd and moves 100 bots' objects, and the distance,
// movement and behaviour systems run; half the bots wander, half chase a player walking round.
void BM_Bots_Frame100(benchmark::State& state) {
    Log::SetEnabled(false);
    // Keeps settings in memory, so that no disk access enters the figures. It is installed before
    // the runtime and managers exist.
    SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
    {
        // The inner scope destroys the runtime while the in-memory store is still installed.
        Runtime runtime;
        std::vector<std::string> errors;
        Configs::ConfigSet configs = Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors);
        Configs::RegisterAsAssets(configs);
        Random::Seed(1);
        GameObject& managers = GameObject::Create("Managers");
        // The managers stay inactive until all three are added and StartRegion is set, so none of
        // them is activated with a partly built set.
        managers.SetActive(false);
        auto& config = managers.AddComponent<AppManagers::MConfig>(configs);
        config.StartRegion = &GameObject::Create("Start").AddComponent<Components::CRegion>();
        managers.AddComponent<AppManagers::MData>();
        auto& world = managers.AddComponent<AppManagers::MWorld>();
        managers.SetActive(true);
        auto& surface = GameObject::Create("Level").AddComponent<NavSurface>();
        const std::vector<glm::vec3> seeds = {Arena::kPlayerSpawn};
        std::string error;
        surface.Build(Arena::Geometry(), seeds, NavMeshSettings{}, error);
        GameObject& systems = GameObject::Create("Systems");
        systems.AddComponent<Systems::ESDistanceToPlayer>();
        systems.AddComponent<Systems::ESNMAMovement>();
        systems.AddComponent<Systems::ESBotBehaviour>();
        systems.AddComponent<Systems::ESPickUpItem>();
        GameObject& player = GameObject::Create("Player");
        player.GetTransform().SetPosition(Arena::kPlayerSpawn);
        world.Player.SetValue(Ref<GameObject>(player));
        int i = 0;
        for (const glm::vec3& p : Arena::BotSpawns(kBots)) {
            GameObject& bot = GameObject::Create("Bot " + std::to_string(i));
            bot.GetTransform().SetPosition(p);
            auto& agent = bot.AddComponent<NavAgent>();
            bot.AddComponent<Components::CBot>();
            auto& behaviour = bot.AddComponent<Components::CBotBehaviour>();
            bot.AddComponent<Components::CDistanceToPlayer>();
            bot.AddComponent<Components::CNMAMovement>().TakeAgent(agent);
            // One frame passes over the new bot before its state is set, so the first bot has
            // already run 100 frames when the last one is ready.
            runtime.RunFrames(1);
            // Even indices chase and odd ones wander: bot 0 chases, bot 1 wanders, giving 50 of
            // each for 100 spawns. The increment here also makes i the final bot count.
            behaviour.CurrentBehaviorState.SetValue(
                i++ % 2 == 0 ? Components::BotBehaviorState::ChasePlayer
                             : Components::BotBehaviorState::RandomMovement);
        }
        // Another 120 untimed frames let the bots get under way before measuring.
        runtime.RunFrames(120);
        float angle = 0.0f;
        for (auto _ : state) {
            // Each iteration moves the player 0.01 rad round a circle of radius 8, about 0.08
            // units, so a full lap takes some 628 frames. The move comes before the step so that
            // this frame's systems see it.
            angle += 0.01f;
            player.GetTransform().SetPosition(
                {8.0f * std::cos(angle), 0.0f, 8.0f * std::sin(angle)});
            runtime.Step();
        }
        state.counters["bots"] = i;
    }
    SettingsStore::Install(nullptr);
    Log::SetEnabled(true);
}
BENCHMARK(BM_Bots_Frame100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
