// Character kit physics: one 0.02 s step of 100 velocity-driven characters and 10 active ragdolls
// of 11 bodies (100 joints), in bare Bullet set up as the engine (the baseline) and as it comes,
// and through the engine layer; and
// ESTargeting's step for 100 shooters and 100 targets with walls checked, against the same frame
// without it. Allocations are counted per step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "counting_allocator.h"
#include "detail/physics_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/world_3d.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "game/components/kit/shooting_components.h"
#include "game/systems/kit/es_targeting.h"

namespace {

using namespace Engine;
using namespace Bench;

// Two seconds of simulated time at 0.02 s a step, run before anything is measured.
constexpr int kWarmSteps = 100;

// Each call builds a new scene and steps it from n = 0, so repeated calls by the benchmark library
// start alike. The warm-up and the timed loop share one n, which keeps the characters' headings
// turning without a jump between them.
void BareBulletSteps(benchmark::State& state, BulletSetup setup) {
    BareBulletScene scene(setup);
    int n = 0;
    for (; n < kWarmSteps; ++n) {
        scene.Step(n);
    }
    // Created after the warm-up, so what building and settling the scene allocates is left out of
    // the count.
    AllocationCounter allocations;
    for (auto _ : state) {
        scene.Step(n++);
    }
    allocations.Report(state);
    state.counters["bodies"] = scene.Bodies();
    state.counters["joints"] = scene.Joints();
}

// The baseline: Bullet set up as the engine sets it up, without the engine around it.
void BM_BareBulletStep(benchmark::State& state) {
    BareBulletSteps(state, BulletSetup::AsTheEngine);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMillisecond);

// What that setup gains over Bullet as it comes.
void BM_BareBulletDefaultsStep(benchmark::State& state) {
    BareBulletSteps(state, BulletSetup::Defaults);
}
BENCHMARK(BM_BareBulletDefaultsStep)->Unit(benchmark::kMillisecond);

// The bare scene's counterpart made of game objects, with the same positions, sizes and joints.
// The runtime is declared first so that it exists before the constructor creates objects and is
// destroyed last. The two lists hold plain pointers to components and own nothing.
struct EngineScene {
    Runtime runtime;
    std::vector<Rigidbody*> characters;
    std::vector<Rigidbody*> bones;

    EngineScene() {
        GameObject& ground = GameObject::Create("ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        // Full size here, where bare Bullet takes half extents: both grounds are 200 x 1 x 200
        // with the top at y = 0.
        ground.AddComponent<BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
        for (int i = 0; i < kCharacters; ++i) {
            GameObject& go = GameObject::Create("character");
            go.GetTransform().SetPosition(CharacterStart(i));
            auto& body = go.AddComponent<Rigidbody>();
            body.SetConstraints(FreezeRotation);
            auto& capsule = go.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.35f);
            capsule.SetHeight(2.0f);
            // The object's origin is at the character's feet, so the collider is raised by half
            // its height. The bare scene raises the body itself by 1 instead.
            capsule.SetCenter({0.0f, 1.0f, 0.0f});
            capsule.SetFriction(0.0f);
            characters.push_back(&body);
        }
        for (int r = 0; r < kRagdolls; ++r) {
            std::vector<Rigidbody*> own;
            for (const Bone& b : kSkeleton) {
                GameObject& go = GameObject::Create("bone");
                go.GetTransform().SetPosition(RagdollBase(r) + b.At);
                auto& body = go.AddComponent<Rigidbody>();
                body.SetMass(2.0f);
                go.AddComponent<SphereCollider>().SetRadius(kBoneRadius);
                own.push_back(&body);
                bones.push_back(&body);
            }
            // Joints wait until all eleven bones of the ragdoll exist; own is indexed like
            // kSkeleton, so a Parent index finds its body directly.
            for (size_t i = 0; i < own.size(); ++i) {
                const Bone& b = kSkeleton[i];
                if (b.Parent < 0) {
                    continue;
                }
                const glm::vec3 mid = (b.At + kSkeleton[static_cast<size_t>(b.Parent)].At) * 0.5f;
                GameObject& go = own[i]->GetGameObject();
                if (b.Hinge) {
                    auto& hinge = go.AddComponent<HingeJoint>();
                    hinge.SetAxis({0.0f, 0.0f, 1.0f});
                    // Degrees here, radians in bare Bullet: 86 degrees is about 1.5 rad. A change
                    // to one scene's limits must be made in the other too.
                    hinge.SetLimits(-86.0f, 0.0f);
                    hinge.SetUseLimits(true);
                    hinge.SetAnchor(mid - b.At);
                    hinge.SetConnectedBody(own[static_cast<size_t>(b.Parent)]);
                } else {
                    auto& cone = go.AddComponent<ConeTwistJoint>();
                    // The same conversion: 45.8 degrees is about 0.8 rad and 28.6 about 0.5 rad.
                    cone.SetSpans(45.8f, 45.8f, 28.6f);
                    cone.SetAnchor(mid - b.At);
                    cone.SetConnectedBody(own[static_cast<size_t>(b.Parent)]);
                }
            }
        }
        // Called once the objects are all in place, and before the first step, so its cost falls
        // in the set-up and not in the timed loop.
        detail::World3D::Get().Sync();
    }
    // Must apply the same forces, velocities and wake-ups as BareBulletScene::Step, or the two
    // timings no longer compare.
    void Step(int n) {
        for (int i = 0; i < kCharacters; ++i) {
            Rigidbody& body = *characters[static_cast<size_t>(i)];
            const glm::vec3 v = CharacterVelocity(i, n);
            body.AddForce({0.0f, -30.0f, 0.0f});
            body.SetVelocity({v.x, body.Velocity().y, v.z});
        }
        for (Rigidbody* bone : bones) {
            bone->WakeUp();
        }
        // Steps the physics world directly and not through the runtime, so no other frame work
        // enters the timing.
        detail::World3D::Get().RunStep(kStep);
    }
};

void BM_EngineLayerStep(benchmark::State& state) {
    EngineScene scene;
    int n = 0;
    for (; n < kWarmSteps; ++n) {
        scene.Step(n);
    }
    AllocationCounter allocations;
    for (auto _ : state) {
        scene.Step(n++);
    }
    allocations.Report(state);
    // Taken from the native world itself, to be set beside the bare scene's 211 bodies and 100
    // joints.
    state.counters["bodies"] = detail::World3D::Get().NativeObjectCount();
    state.counters["joints"] = detail::World3D::Get().NativeConstraintCount();
}
BENCHMARK(BM_EngineLayerStep)->Unit(benchmark::kMillisecond);

// ---- targeting ----

constexpr int kWallsLayer = 8;

// A 10 by 10 grid of shooters 3 units apart, each with a target 1.5 further along x and z, and ten
// walls among them. For i = 23 the shooter stands at (9, 0, 6) and its target at (10.5, 0, 7.5).
// The system is kept by pointer so that the benchmark can switch it on or off.
struct TargetingScene {
    Runtime runtime;
    Brimlet::Core::ECS::OnEntitySystem* targeting = nullptr;

    TargetingScene() {
        Log::SetEnabled(false);
        runtime.GetTime().FixedDeltaTime = 1.0 / 60.0;  // one physics step a frame
        GameObject& systems = GameObject::Create("systems");
        targeting = &systems.AddComponent<Veltra::Systems::ESTargeting>();
        for (int i = 0; i < 100; ++i) {
            GameObject& shooter = GameObject::Create("shooter");
            shooter.GetTransform().SetPosition(
                {3.0f * static_cast<float>(i % 10), 0.0f, 3.0f * static_cast<float>(i / 10)});
            auto& t = shooter.AddComponent<Veltra::Components::CTargeting>();
            t.TargetGroupsIndexes->assign({1});
            t.ShootingRange = 10.0f;
            t.CheckWalls = true;
            t.WallsMask = LayerMask::Of({kWallsLayer});
            // Shooters are shooting targets as well, but in group 0, while their targeting lists
            // group 1.
            shooter.AddComponent<Veltra::Components::CShootingTarget>().GroupIndex = 0;

            GameObject& target = GameObject::Create("target");
            target.GetTransform().SetPosition({3.0f * static_cast<float>(i % 10) + 1.5f, 0.0f,
                                               3.0f * static_cast<float>(i / 10) + 1.5f});
            target.AddComponent<Veltra::Components::CShootingTarget>().GroupIndex = 1;
        }
        for (int w = 0; w < 10; ++w) {
            GameObject& wall = GameObject::Create("wall");
            // Each wall stands midway in x between a column of shooters and its targets, at z 13,
            // 14 or 15 and 4 long. For w = 4 it is centred at (12.75, 1, 14) and covers z from 12
            // to 16, so only the middle rows have walls between them.
            wall.GetTransform().SetPosition(
                {3.0f * static_cast<float>(w) + 0.75f, 1.0f, 13.0f + static_cast<float>(w % 3)});
            auto& box = wall.AddComponent<BoxCollider>();
            box.SetSize({0.3f, 2.0f, 4.0f});
            box.SetLayer(kWallsLayer);
        }
        runtime.RunFrames(10);
    }
    ~TargetingScene() { Log::SetEnabled(true); }
};

void TargetingFrames(benchmark::State& state, bool withTargeting) {
    TargetingScene scene;
    // Both benchmarks build the same scene and differ only in this switch, so the difference
    // between their times is the system's cost.
    scene.targeting->SetEnabled(withTargeting);
    // Lets the scene settle in the chosen state before allocations are counted.
    scene.runtime.RunFrames(30);
    AllocationCounter allocations;
    for (auto _ : state) {
        scene.runtime.Step();
    }
    allocations.Report(state);
    int inRange = 0;
    int selected = 0;
    // Runs after the timed loop, so this search over all pairs costs the measurement nothing.
    for (auto* t : Veltra::Components::CTargeting::GetAllComponents()) {
        selected += t->CurrentTarget.Value().Get() != nullptr ? 1 : 0;
        for (auto* target : Veltra::Components::CShootingTarget::GetAllComponents()) {
            const glm::vec3 d = target->GetTransform().Position() - t->GetTransform().Position();
            // Counts by distance alone, walls ignored, and the group test leaves out the shooters'
            // own target components. The whole condition is evaluated before the ?:, so each pair
            // adds 1 or 0.
            inRange += target->GroupIndex == 1 && glm::length(d) <= t->ShootingRange ? 1 : 0;
        }
    }
    // Pairs found in one pass over the final state, not a sum over the steps run.
    state.counters["targets_in_range_per_step"] = inRange;
    state.counters["shooters_with_target"] = selected;
}

void BM_FrameWithoutTargeting(benchmark::State& state) {
    TargetingFrames(state, false);
}
BENCHMARK(BM_FrameWithoutTargeting)->Unit(benchmark::kMillisecond);

void BM_FrameWithTargeting100x100Walls(benchmark::State& state) {
    TargetingFrames(state, true);
}
BENCHMARK(BM_FrameWithTargeting100x100Walls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
