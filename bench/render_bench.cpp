// Drawing cost with the software renderer at 1280 x 720: 2,000 sprites and 2,000 lines against a
// bare clear-and-present frame. Read the figures as ratios to BM_ClearAndPresent.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/polygon.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/window.h"
#include "offscreen_window.h"

namespace {
using namespace Engine;

// Each benchmark builds its own Stage, which holds a runtime, an offscreen window, a drawer and a
// camera, fills it with sprites, lines or nothing, then times Frame. The runtime is never stepped
// here, so the figures cover drawing and presenting a still scene. Positions and colours come from
// the stage's own generator, which starts from the same state each time.
constexpr int kCount = 2000;

// Repeatable positions without the engine's random state.
struct Lcg {
    uint32_t State = 12345;
    float Next(float min, float max) {
        // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
        State = State * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, and dividing by 2^24 maps them to 0 up to just
        // under 1. A state of 0x80000000 gives 0.5, so Next(-1, 1) returns 0.
        return min + (max - min) * static_cast<float>(State >> 8) / 16777216.0f;
    }
};

class Stage {
public:
    Stage() {
        window = BenchSupport::OpenOffscreenWindow(1280, 720);
        drawer = std::make_unique<SceneDrawer>(*window);
        GameObject& go = GameObject::Create("camera");
        go.GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
        go.AddComponent<Camera>().SetOrthographicSize(5.0f);
    }
    void AddSprites() {
        ShapePainter painter(24, 24);
        painter.FillCircle({12.0f, 12.0f}, 11.0f, Color::White());
        painter.StrokeCircle({12.0f, 12.0f}, 9.0f, 2.0f, Color::Hex(0x5b6f80));
        // All the renderers share this one sprite; only position, tint and sorting order differ.
        auto sprite = Sprite::Create(painter.TakeImage(), 72.0f);
        for (int i = 0; i < kCount; ++i) {
            GameObject& go = GameObject::Create("sprite");
            go.GetTransform().SetLocalPosition(
                {rng.Next(-8.5f, 8.5f), rng.Next(-4.8f, 4.8f), 0.0f});
            auto& r = go.AddComponent<SpriteRenderer>();
            r.SetSprite(sprite);
            r.SetColor(Color(rng.Next(0.5f, 1.0f), rng.Next(0.5f, 1.0f), rng.Next(0.5f, 1.0f)));
            // Spreads the sprites over sorting orders 0, 1 and 2 in turn, so neighbours in
            // creation order never share one.
            r.SetSortingOrder(i % 3);
        }
    }
    void AddLines() {
        for (int i = 0; i < kCount; ++i) {
            auto& line = GameObject::Create("line").AddComponent<LineRenderer>();
            const glm::vec3 a(rng.Next(-8.5f, 8.5f), rng.Next(-4.8f, 4.8f), 0.0f);
            // The end lies within one unit of the start on each axis, which keeps the lines short.
            const glm::vec3 points[] = {
                a, a + glm::vec3(rng.Next(-1.0f, 1.0f), rng.Next(-1.0f, 1.0f), 0.0f)};
            line.SetPositions(points);
            line.SetStartWidth(0.06f);
            line.SetEndWidth(0.03f);
            line.SetStartColor(Color::Hex(0xf2c230));
            line.SetEndColor(Color::Hex(0x3fa9f5));
        }
    }
    void Frame() {
        drawer->DrawFrame();
        window->Present();
    }

    // Members are destroyed in reverse order: the drawer goes before the window it draws to, and
    // the runtime outlives both.
    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> drawer;
    Lcg rng;
};

void BM_ClearAndPresent(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        stage.Frame();
    }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond);

void BM_Sprites2000(benchmark::State& state) {
    Stage stage;
    stage.AddSprites();
    for (auto _ : state) {
        stage.Frame();
    }
}
BENCHMARK(BM_Sprites2000)->Unit(benchmark::kMillisecond);

void BM_Lines2000(benchmark::State& state) {
    Stage stage;
    stage.AddLines();
    for (auto _ : state) {
        stage.Frame();
    }
}
BENCHMARK(BM_Lines2000)->Unit(benchmark::kMillisecond);

void BM_Sprites2000AndLines2000(benchmark::State& state) {
    Stage stage;
    stage.AddSprites();
    // The lines draw from the generator after the sprites have used it, so they lie elsewhere than
    // in BM_Lines2000.
    stage.AddLines();
    for (auto _ : state) {
        stage.Frame();
    }
    state.counters["triangles"] = stage.drawer->LastStats().Triangles;
}
BENCHMARK(BM_Sprites2000AndLines2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
