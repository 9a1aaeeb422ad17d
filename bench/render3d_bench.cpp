// The 3-D layer at 540 x 960 on the software rasteriser with two threads (LP_NUM_THREADS=2
// unless set): the cost of compositing it under the 2-D layers (read back, upload, copy), a
// static scene of 650k triangles, and 1,000 live particles. Read the figures against
// BM_TwoDFrame (the same window's empty 2-D frame) and BM_Composite (an empty 3-D layer).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "counting_allocator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/window.h"
#include "engine/render3d/light.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/particle_system.h"
#include "engine/render3d/view3d.h"
#include "offscreen_window.h"

namespace {
using namespace Engine;

class Stage {
public:
    explicit Stage(bool with3D) {
        window = BenchSupport::OpenOffscreenWindow(540, 960);
        drawer = std::make_unique<SceneDrawer>(*window);
        GameObject& flat = GameObject::Create("2-D camera");
        flat.GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
        flat.AddComponent<Camera>().SetDepth(1.0f);
        if (!with3D) {
            return;
        }
        std::string error;
        view = View3D::Create(&error);
        if (view == nullptr) {
            throw std::runtime_error(error);
        }
        drawer->SetUnderlay(view.get());
        GameObject& eye = GameObject::Create("3-D camera");
        eye.GetTransform().SetLocalPosition({0.0f, 6.0f, -14.0f});
        eye.GetTransform().SetLocalRotation(
            glm::quatLookAtLH(glm::normalize(glm::vec3(0.0f, -6.0f, 14.0f)), {0.0f, 1.0f, 0.0f}));
        auto& camera = eye.AddComponent<Camera>();
        camera.SetOrthographic(false);
        GameObject::Create("sun").AddComponent<Light>().GetTransform().SetLocalRotation(
            glm::quatLookAtLH(glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f)), {0.0f, 1.0f, 0.0f}));
    }
    void Frame() {
        if (view != nullptr) {
            view->Render(window->PixelWidth(), window->PixelHeight());
        }
        drawer->DrawFrame();
        window->Present();
    }

    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> drawer;
    std::unique_ptr<View3D> view;
};

void BM_TwoDFrame(benchmark::State& state) {
    Stage stage(false);
    for (auto _ : state) {
        stage.Frame();
    }
}
BENCHMARK(BM_TwoDFrame)->Unit(benchmark::kMillisecond);

void BM_Composite(benchmark::State& state) {
    Stage stage(true);
    stage.runtime.Step();
    for (auto _ : state) {
        stage.Frame();
    }
}
BENCHMARK(BM_Composite)->Unit(benchmark::kMillisecond);

// 100 spheres of 6,528 triangles each, in a grid in front of the camera.
void BM_StaticScene650k(benchmark::State& state) {
    Stage stage(true);
    auto sphere = Mesh::Sphere(0.45f, 64, 51);
    auto material = std::make_shared<Material>("Standard");
    material->SetMainColor(Color::Hex(0xd9a441));
    for (int x = 0; x < 10; ++x) {
        for (int z = 0; z < 10; ++z) {
            GameObject& go = GameObject::Create("ball");
            go.GetTransform().SetLocalPosition(
                {static_cast<float>(x) - 4.5f, 0.5f, static_cast<float>(z) - 2.0f});
            auto& r = go.AddComponent<MeshRenderer>();
            r.SetMesh(sphere);
            r.SetSharedMaterial(material);
        }
    }
    stage.runtime.Step();
    stage.Frame();  // uploads the mesh
    for (auto _ : state) {
        stage.Frame();
    }
    state.counters["triangles"] = static_cast<double>(stage.view->LastStats().Triangles);
}
BENCHMARK(BM_StaticScene650k)->Unit(benchmark::kMillisecond);

// A looping fountain whose particles live long enough that 1,000 are alive; each iteration
// steps the game (the simulation) and draws the frame.
void BM_Particles1000(benchmark::State& state) {
    Stage stage(true);
    GameObject& fx = GameObject::Create("fountain");
    auto& particles = fx.AddComponent<ParticleSystem>();
    particles.Main.MaxParticles = 1000;
    particles.Main.StartLifetime = {100.0f, 100.0f};
    particles.Main.StartSpeed = {0.5f, 1.0f};
    particles.Main.StartSize = {0.1f, 0.2f};
    particles.Main.GravityModifier = 0.0f;
    particles.ColorOverLifetime.Enabled = true;
    particles.Emission.RateOverTime = 0.0f;
    particles.Emission.Bursts = {{0.0f, 1000}};
    for (int i = 0; i < 3; ++i) {  // warm: emitted, buffers grown
        stage.runtime.Step();
        stage.Frame();
    }
    const Bench::AllocationCounter allocations;
    for (auto _ : state) {
        stage.runtime.Step();
        stage.Frame();
    }
    allocations.Report(state);
    state.counters["particles"] = stage.view->LastStats().LiveParticles;
}
BENCHMARK(BM_Particles1000)->Unit(benchmark::kMillisecond);

// The same frame without the particle system, for the difference.
void BM_StepAndComposite(benchmark::State& state) {
    Stage stage(true);
    for (int i = 0; i < 3; ++i) {
        stage.runtime.Step();
        stage.Frame();
    }
    for (auto _ : state) {
        stage.runtime.Step();
        stage.Frame();
    }
}
BENCHMARK(BM_StepAndComposite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // llvmpipe starts a thread per core otherwise; the figures are for two.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
