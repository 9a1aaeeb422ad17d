// Skeletal animation and baked crowds. Ratios in this one program:
//   bake a 3 s clip of the 1,852-vertex mannequin (62 frames): CPU writer and compute program,
//     against sampling and skinning the records alone;
//   200 baked crowd copies against the same copies drawn as a still mesh, at 540 x 960, each
//     side alone and interleaved frame by frame for the ratio;
//   20 GPU-skinned mannequins against 20 still ones, at 540 x 960;
//   100 animators (15 joints, cross-fading) against sampling their clips alone; allocations
//     per evaluation once warm.
// Run with LP_NUM_THREADS=2 for the figures the goals name (set here when unset).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "counting_allocator.h"
#include "engine/animation/animator.h"
#include "engine/animation/vat_writer.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/window.h"
#include "engine/render3d/gpu.h"
#include "engine/render3d/light.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/skinned_mesh_renderer.h"
#include "engine/render3d/vat_gpu.h"
#include "engine/render3d/vat_renderer.h"
#include "engine/render3d/view3d.h"
#include "game/utilities/vat_bake.h"
#include "tools/mannequin/mannequin.h"

namespace {
using namespace Engine;
using Veltra::Tools::MannequinDetail;

// Measures baking, drawing and animating of mannequins inside one shared World, built on first
// use. Its constructor places four groups of renderers in the same scene, and Show enables one
// group at a time, so a draw benchmark picks its group, steps and renders frames, then hides
// everything again. The bake benchmarks take only models from the World, except the compute one,
// which also needs its GL context. The animator benchmarks use the hero's skeleton and clips and
// draw nothing. Benchmarks that need a view skip themselves when none could be made.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct World {
    // Members are destroyed in reverse order, so the view goes before the window it draws in, and
    // the window before the runtime. Keep the declarations in this order.
    Runtime Run;
    std::unique_ptr<Window> Screen;
    std::unique_ptr<View3D> View;
    std::shared_ptr<const SkinnedModel> Hero;
    std::shared_ptr<const SkinnedModel> Crowd;
    // Non-owning pointers to the renderers, which belong to their game objects.
    std::vector<Behaviour*> StillCrowd, BakedCrowd, StillHeroes, SkinnedHeroes;

    World() {
        // The last argument 0 keeps a value the user has already set. It has to run before the
        // window opens, because the software rasteriser reads the variable when it starts.
        setenv("LP_NUM_THREADS", "2", 0);
        Hero = std::make_shared<SkinnedModel>(Veltra::Tools::MakeMannequin(MannequinDetail::Full));
        Crowd =
            std::make_shared<SkinnedModel>(Veltra::Tools::MakeMannequin(MannequinDetail::Crowd));
        WindowOptions options;
        options.Width = kWidth;
        options.Height = kHeight;
        options.Headless = true;
        std::string error;
        Screen = Window::Open(options, &error);
        if (Screen) {
            View = View3D::Create(&error);
        }
        // A failed window leaves the view null as well, so both failures end here. The models are
        // already built by then, which lets the benchmarks that need no view still run.
        if (!View) {
            std::fprintf(stderr, "animation_bench: %s\n", error.c_str());
            return;
        }
        GameObject& cam = GameObject::Create("camera");
        cam.GetTransform().SetLocalPosition({0.0f, 4.0f, -12.0f});
        // From (0, 4, -12) this direction passes through (0, 1, 0), so the camera looks slightly
        // down at the front row.
        cam.GetTransform().SetLocalRotation(
            glm::quatLookAtLH(glm::normalize(glm::vec3(0.0f, -3.0f, 12.0f)), {0, 1, 0}));
        auto& camera = cam.AddComponent<Camera>();
        camera.SetOrthographic(false);
        camera.SetFieldOfView(55.0f);
        GameObject::Create("sun").AddComponent<Light>();
        // The texture upload below needs the GL context current on this thread.
        Gpu::MakeCurrent();

        const std::shared_ptr<Mesh> crowdMesh = MakeBindPoseMesh(*Crowd);
        const VatLayout layout =
            *ComputeVatLayout(0.7f, 0.05f, true, static_cast<int>(Crowd->Mesh->VertexCount()), true,
                              16384)
                 .Layout;
        std::vector<VertInfo> records;
        Veltra::Utilities::SampleVatRecords(*Crowd, *Crowd->Clips[8], layout, records);
        VatTextures texels;
        WriteVatTextures(layout, records, texels);
        auto clip =
            std::make_shared<const VatClipTextures>(UploadVatTextures(layout, texels, &error));
        // Ten rows of twenty: copy 45 stands at x = -9 + 0.9 * 5 = -4.5, z = 2. The still and the
        // baked copy share the place and the mesh, so the two groups differ in how they are drawn
        // and not in what is on screen.
        for (int i = 0; i < 200; ++i) {
            const glm::vec3 at(-9.0f + 0.9f * static_cast<float>(i % 20), 0.0f,
                               1.0f * static_cast<float>(i / 20));
            GameObject& still = GameObject::Create("still");
            still.GetTransform().SetLocalPosition(at);
            auto& mesh = still.AddComponent<MeshRenderer>();
            mesh.SetMesh(crowdMesh);
            StillCrowd.push_back(&mesh);
            GameObject& baked = GameObject::Create("baked");
            baked.GetTransform().SetLocalPosition(at);
            auto& vat = baked.AddComponent<VatRenderer>();
            vat.SetMesh(crowdMesh);
            vat.SetClip(clip);
            // All copies share one clip, and this per-copy value sets them apart: copy 100 gets
            // 1.3.
            vat.PropertyBlock().SetFloat("_Offset", 0.013f * static_cast<float>(i));
            BakedCrowd.push_back(&vat);
        }
        const std::shared_ptr<Mesh> heroMesh = MakeBindPoseMesh(*Hero);
        for (int i = 0; i < 20; ++i) {
            const glm::vec3 at(-6.0f + 1.3f * static_cast<float>(i % 10), 0.0f,
                               2.0f * static_cast<float>(i / 10));
            GameObject& still = GameObject::Create("still hero");
            still.GetTransform().SetLocalPosition(at);
            auto& mesh = still.AddComponent<MeshRenderer>();
            mesh.SetMesh(heroMesh);
            StillHeroes.push_back(&mesh);
            GameObject& hero = GameObject::Create("hero");
            hero.GetTransform().SetLocalPosition(at);
            auto& animator = hero.AddComponent<Animator>();
            animator.SetSkeleton(Hero->Bones);
            animator.AddStates(Hero->Clips);
            animator.Play("Running", 0.05f * static_cast<float>(i));
            auto& skinned = hero.AddComponent<SkinnedMeshRenderer>();
            skinned.SetModel(Hero);
            skinned.SetAnimator(&animator);
            SkinnedHeroes.push_back(&skinned);
        }
        // Matches no group, so everything starts hidden.
        Show({});
    }

    // Groups are told apart by address, not by contents: pass one of the four members itself to
    // show it. Any other vector, such as the temporary made by {}, disables all of them. Only
    // renderers are switched; the heroes' animators are not in these lists and stay enabled
    // whichever group is shown.
    void Show(const std::vector<Behaviour*>& group) {
        for (auto* list : {&StillCrowd, &BakedCrowd, &StillHeroes, &SkinnedHeroes}) {
            for (Behaviour* b : *list) {
                b->SetEnabled(list == &group);
            }
        }
    }
};

// Built once, on the first call. Each benchmark calls this before its timing loop, so the setup
// does not enter the figures.
World& TheWorld() {
    static World world;
    return world;
}

// Index 1 is also what the two writer benchmarks request, so all three bakes work on the same
// clip.
const AnimationClip& BreathingIdle(const SkinnedModel& model) {
    return *model.Clips[1];
}

// Sampling and skinning 62 frames of 1,852 vertices: what any writer starts from.
void BM_Bake_SampleOnly(benchmark::State& state) {
    const SkinnedModel& hero = *TheWorld().Hero;
    const VatLayout layout =
        *ComputeVatLayout(3.0f, 0.05f, true, static_cast<int>(hero.Mesh->VertexCount()), true,
                          16384)
             .Layout;
    std::vector<VertInfo> records;
    for (auto _ : state) {
        Veltra::Utilities::SampleVatRecords(hero, BreathingIdle(hero), layout, records);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_Bake_SampleOnly)->Unit(benchmark::kMillisecond);

// With no writer argument BakeVatClips uses its default one. The time includes sampling and
// skinning, so compare it with BM_Bake_SampleOnly to see what the writing adds.
void BM_Bake_CpuWriter(benchmark::State& state) {
    const SkinnedModel& hero = *TheWorld().Hero;
    const Veltra::Utilities::VatClipRequest request{hero.Clips[1], true};
    for (auto _ : state) {
        auto result = Veltra::Utilities::BakeVatClips(hero, "Hero", {&request, 1}, {});
        benchmark::DoNotOptimize(result.Clips.data());
    }
}
BENCHMARK(BM_Bake_CpuWriter)->Unit(benchmark::kMillisecond);

void BM_Bake_ComputeProgram(benchmark::State& state) {
    World& world = TheWorld();
    std::string error;
    std::unique_ptr<ShaderProgram> program;
    // Compiling needs a current GL context. Without a view the program stays null and the
    // benchmark is skipped below.
    if (world.View && Gpu::MakeCurrent()) {
        program = CompileVatCompute(&error);
    }
    if (!program) {
        state.SkipWithError(("no compute program: " + error).c_str());
        return;
    }
    const SkinnedModel& hero = *world.Hero;
    const Veltra::Utilities::VatClipRequest request{hero.Clips[1], true};
    // Adapts the GPU writer to the bool result that BakeVatClips expects: a result without a
    // position texture counts as failure.
    const Veltra::Utilities::VatTextureWriter writer = [&](const VatLayout& layout,
                                                           std::span<const VertInfo> records,
                                                           VatTextures& out, std::string* why) {
        return WriteVatTexturesOnGpu(*program, layout, records, &out, why).Position != nullptr;
    };
    for (auto _ : state) {
        auto result = Veltra::Utilities::BakeVatClips(hero, "Hero", {&request, 1}, {}, writer);
        benchmark::DoNotOptimize(result.Clips.data());
    }
}
BENCHMARK(BM_Bake_ComputeProgram)->Unit(benchmark::kMillisecond);

// One whole frame of `group`: the game's step, then the drawing until the rasteriser is done
// (Render only queues it). Returns the drawing's wall time in milliseconds.
double DrawFrame(World& world) {
    // Stepped before the clock starts, so the returned time leaves it out. The loop in Draw
    // ignores that return value, and its benchmark figures include the step.
    world.Run.Step();
    const auto start = std::chrono::steady_clock::now();
    world.View->Render(kWidth, kHeight);
    world.View->Finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes a pointer to member so that world.*group is the World's own vector, which Show recognises
// by address; a copied vector would draw an empty scene.
void Draw(benchmark::State& state, std::vector<Behaviour*> World::*group) {
    World& world = TheWorld();
    if (!world.View) {
        state.SkipWithError("no 3-D view");
        return;
    }
    world.Show(world.*group);
    for (auto _ : state) {
        DrawFrame(world);
    }
    // Read before hiding the group, and describes the last frame drawn.
    state.counters["drawCalls"] = world.View->LastStats().DrawCalls;
    world.Show({});
}

void BM_Crowd200_StillMesh(benchmark::State& state) {
    Draw(state, &World::StillCrowd);
}
void BM_Crowd200_Baked(benchmark::State& state) {
    Draw(state, &World::BakedCrowd);
}
void BM_Heroes20_StillMesh(benchmark::State& state) {
    Draw(state, &World::StillHeroes);
}
void BM_Heroes20_GpuSkinned(benchmark::State& state) {
    Draw(state, &World::SkinnedHeroes);
}
// Wall time is used because the rasteriser may work on other threads, whose effort the calling
// thread's CPU time would miss.
BENCHMARK(BM_Crowd200_StillMesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Crowd200_Baked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Heroes20_StillMesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Heroes20_GpuSkinned)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ratio the crowd's goal names, measured so the machine's load falls on both sides alike:
// each iteration draws a still frame and a baked frame back to back, and the ratio of each pair
// is kept. Reports the median ratio with its 10th and 90th percentiles, and each side's median
// frame (milliseconds).
void BM_Crowd200_BakedOverStill(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.View) {
        state.SkipWithError("no 3-D view");
        return;
    }
    std::vector<double> still, baked, ratio;
    for (auto _ : state) {
        world.Show(world.StillCrowd);
        still.push_back(DrawFrame(world));
        world.Show(world.BakedCrowd);
        baked.push_back(DrawFrame(world));
        // A 12 ms baked frame after a 10 ms still one gives 1.2. The median of these ratios need
        // not equal the quotient of the two medians.
        ratio.push_back(baked.back() / still.back());
    }
    world.Show({});
    // Takes the samples by value, so sorting leaves the originals in drawing order. The index is
    // cut down, not interpolated: with 10 samples, 0.5 * 9 = 4.5 picks index 4 and 0.9 * 9 = 8.1
    // picks index 8. No samples give 0.
    const auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
    };
    state.counters["ratio"] = quantile(ratio, 0.5);
    state.counters["ratio_p10"] = quantile(ratio, 0.1);
    state.counters["ratio_p90"] = quantile(ratio, 0.9);
    state.counters["still_ms"] = quantile(still, 0.5);
    state.counters["baked_ms"] = quantile(baked, 0.5);
}
BENCHMARK(BM_Crowd200_BakedOverStill)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 characters' animators, cross-fading every 30 evaluations.
struct Characters {
    std::vector<Animator*> Animators;
    explicit Characters(const SkinnedModel& model) {
        for (int i = 0; i < 100; ++i) {
            auto& animator = GameObject::Create("c").AddComponent<Animator>();
            animator.SetSkeleton(model.Bones);
            animator.AddStates(model.Clips);
            animator.SetEnabled(false);  // advanced by hand below
            Animators.push_back(&animator);
        }
    }
};

void BM_Animators100_ClipSamplingOnly(benchmark::State& state) {
    const SkinnedModel& hero = *TheWorld().Hero;
    std::vector<NodeTransform> pose = hero.Bones->Rest;
    float t = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // All hundred samples overwrite the same pose, so this is clip reading alone, with no
            // fading. Over 12 clips, the first four are read nine times and the others eight.
            hero.Clips[static_cast<size_t>(i % 12)]->Sample(t, pose);
        }
        t += 1.0f / 60;
        benchmark::DoNotOptimize(pose.data());
    }
}
BENCHMARK(BM_Animators100_ClipSamplingOnly)->Unit(benchmark::kMicrosecond);

void BM_Animators100_Evaluate(benchmark::State& state) {
    const SkinnedModel& hero = *TheWorld().Hero;
    // Static because the library may call this function several times while settling the iteration
    // count; otherwise each call would add another hundred game objects.
    static Characters characters(hero);
    int frame = 0;
    const auto step = [&] {
        // The counter has already moved on when the clip is chosen: animator 0 takes clip 1 at the
        // first change, clip 31 % 12 = 7 at the next and clip 1 again after that. A change
        // therefore goes to a different clip from the one before.
        if (frame++ % 30 == 0) {
            for (size_t i = 0; i < characters.Animators.size(); ++i) {
                characters.Animators[i]->CrossFadeInFixedTime(
                    Veltra::Tools::kMannequinClips[(i + static_cast<size_t>(frame)) % 12], 0.2f);
            }
        }
        for (Animator* a : characters.Animators) {
            a->SetFloat(Animator::SpeedId(), 1.1f);
            a->Advance(1.0 / 60);
        }
    };
    // Sixty steps pass through two clip changes, so buffers that grow on first use have grown
    // before counting begins. The counter must be created after this loop.
    for (int warm = 0; warm < 60; ++warm) {
        step();
    }
    Bench::AllocationCounter allocations;
    for (auto _ : state) {
        step();
    }
    // The 100 matches the hundred animators advanced in each step.
    allocations.Report(state, 100.0);
}
BENCHMARK(BM_Animators100_Evaluate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
