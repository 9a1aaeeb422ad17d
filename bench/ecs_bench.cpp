// Entity matching and delivery: 40 entity systems over 10,000 or 100,000 entities with 1% or
// 10% of them toggling a component each frame, against the same toggles with no archetype.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "counting_allocator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/core/ecs/ecs_world.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/on_entity_system.h"

namespace {
using namespace Engine;
using namespace Brimlet::Core::ECS;

constexpr int kClasses = 8;
// With eight classes, N / kClasses + 1 is the distance between the two classes system N requires,
// 1 to 5 for these 40. From N = 56 the distance would be 8 and both would be the same class.
constexpr int kSystems = 40;

// Passing itself as the argument makes each N a type of its own, while all of them still convert
// to the EntityComponent<>* that Toggler stores.
template <int N>
class CBench : public EntityComponent<CBench<N>> {};

template <int... N>
std::array<ComponentType, sizeof...(N)> BenchTypes(std::integer_sequence<int, N...>) {
    return {ComponentTypeOf<CBench<N>>()...};
}
// Maps a class index computed at run time to its component type, which a template argument cannot
// do. The array is filled once, on the first call.
const std::array<ComponentType, kClasses>& Types() {
    static const auto types = BenchTypes(std::make_integer_sequence<int, kClasses>());
    return types;
}

// Shared by all the system types; RunToggles zeroes it after the warm-up, and without systems it
// stays 0.
uint64_t g_deliveries = 0;

// System N requires two classes and, for half of them, excludes a third: 40 distinct filters.
template <int N>
class ESBench : public OnEntitySystem {
protected:
    std::vector<ComponentType> AdditionalRequiredComponents() const override {
        // N = 9 requires classes 9 % 8 = 1 and (1 + 9 + 1) % 8 = 3.
        return {Types()[N % kClasses], Types()[(N / kClasses + N + 1) % kClasses]};
    }
    std::vector<ComponentType> AdditionalExcludedComponents() const override {
        if (N % 2 == 0) {
            return {};
        }
        return {Types()[(N + 3) % kClasses]};
    }
    void OnEntityRegistered(Entity&) override { ++g_deliveries; }
    void OnEntityUnregistered(Entity&) override { ++g_deliveries; }
};

template <int... N>
void AddSystems(GameObject& object, std::integer_sequence<int, N...>) {
    (object.AddComponent<ESBench<N>>(), ...);
}

// The comma fold runs left to right, so one call appends classes 0 to 7 in order. Toggler's index
// arithmetic depends on that and on one call per entity, in entity order.
template <int... N>
void AddComponents(GameObject& object, std::vector<EntityComponent<>*>& out,
                   std::integer_sequence<int, N...>) {
    (out.push_back(&object.AddComponent<CBench<N>>()), ...);
}

// Toggles a sliding window of components each frame, in its Update.
class Toggler : public Behaviour {
public:
    std::vector<EntityComponent<>*> Components;  // entity-major: entity e, class k at e*8+k
    // Must be set before the first frame, since Update divides by it.
    int Entities = 0;
    int TogglesPerFrame = 0;
    int Frame = 0;

protected:
    void Update() override {
        const int cls = Frame % kClasses;
        // The window moves on only after all eight classes have had it: with 100 toggles, frames 0
        // to 7 start at entity 0 and frames 8 to 15 at entity 100.
        const int first = (Frame / kClasses) * TogglesPerFrame % Entities;
        for (int i = 0; i < TogglesPerFrame; ++i) {
            // Stride 7 shares no factor with the entity or toggle counts used here, so a frame
            // never hits an entity twice, and the windows of one pass reach each entity once per
            // class.
            const int entity = (first + i * 7) % Entities;
            EntityComponent<>* c = Components[static_cast<size_t>(entity * kClasses + cls)];
            c->Enabled() ? c->Disable() : c->Enable();
        }
        ++Frame;
    }
};

void RunToggles(benchmark::State& state, bool withSystems) {
    const int entities = static_cast<int>(state.range(0));
    const int toggles = entities * static_cast<int>(state.range(1)) / 100;
    Log::SetEnabled(false);
    {
        Runtime runtime;
        EcsWorld::Instance();
        if (withSystems) {
            AddSystems(GameObject::Create("Systems"), std::make_integer_sequence<int, kSystems>());
        }
        Toggler& toggler = GameObject::Create("Toggler").AddComponent<Toggler>();
        toggler.Entities = entities;
        toggler.TogglesPerFrame = toggles;
        toggler.Components.reserve(static_cast<size_t>(entities * kClasses));
        for (int e = 0; e < entities; ++e) {
            GameObject& object = GameObject::Create("E" + std::to_string(e));
            AddComponents(object, toggler.Components, std::make_integer_sequence<int, kClasses>());
        }
        // Warm: every window toggled both ways, every buffer and pool at its working size.
        runtime.RunFrames(2 * kClasses * entities / toggles);
        // Drops the warm-up's deliveries. For 10,000 entities and 100 toggles it ran 1,600 frames,
        // 200 per class, which toggles each component twice, so timing starts from the initial
        // state.
        g_deliveries = 0;
        const Bench::AllocationCounter allocations;
        for (auto _ : state) {
            runtime.Step();
        }
        allocations.Report(state, toggles);
        state.counters["deliveries_per_frame"] =
            static_cast<double>(g_deliveries) / static_cast<double>(state.iterations());
        state.counters["archetypes"] = static_cast<double>(EcsWorld::Instance()->ArchetypeCount());
        state.SetItemsProcessed(state.iterations() * toggles);
    }
    Log::SetEnabled(true);
}

void BaselineTogglesWithoutArchetypes(benchmark::State& state) {
    RunToggles(state, false);
}
void TogglesWithFortyEntitySystems(benchmark::State& state) {
    RunToggles(state, true);
}

}  // namespace

// Arguments: entities, percent of them toggled a frame.
BENCHMARK(BaselineTogglesWithoutArchetypes)
    ->Args({10000, 1})
    ->Args({10000, 10})
    ->Args({100000, 1})
    ->Args({100000, 10})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(TogglesWithFortyEntitySystems)
    ->Args({10000, 1})
    ->Args({10000, 10})
    ->Args({100000, 1})
    ->Args({100000, 10})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
