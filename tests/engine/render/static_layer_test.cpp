// The kept picture of static renderers: whatever happens to them or to the view, a frame at rest
// is pixel for pixel the frame a drawer without the picture makes, and it is reused when
// nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/polygon.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/window.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;

class StaticLayerTest : public ::testing::Test {
public:
    ~StaticLayerTest() override { RenderSettings::Reset(); }

protected:
    void SetUp() override {
        window = TestSupport::OpenHeadlessWindow(160, 120);
        ASSERT_NE(window, nullptr);
        drawer = std::make_unique<SceneDrawer>(*window);
        camera = &TestSupport::PlaceCamera(3.0f);
        // Translucent and opaque, overlapping, with soft edges: the map's areas in small.
        fill = &Shape({-1.0f, 0.0f, 0.0f}, {3.0f, 2.0f}, Color(0.9f, 0.7f, 0.3f, 1.0f), 0);
        Shape({0.5f, 0.5f, 0.0f}, {2.0f, 2.5f}, Color(0.2f, 0.5f, 0.8f, 0.6f), 1);
        Shape({1.5f, -1.0f, 0.0f}, {1.0f, 1.0f}, Color(0.1f, 0.8f, 0.2f, 1.0f), 2);
        road = &Shape({0.0f, -0.5f, 0.0f}, {4.0f, 0.3f}, Color(0.3f, 0.3f, 0.3f, 1.0f), 5);
        road->SetStatic(false);
    }

    SpriteRenderer& Shape(glm::vec3 at, glm::vec2 size, Color color, int order) {
        auto& r = TestSupport::PlaceRectangle(at, size, color, order);
        r.SetStatic(true);
        statics.push_back(&r);
        return r;
    }

    // This frame through the kept picture, and through a new drawer with every renderer
    // drawn directly.
    void DrawBoth(Image& kept, Image& direct, bool exact = false) {
        runtime.Step();
        drawer->DrawFrame(exact);
        kept = window->ReadPixels();
        std::vector<bool> flags;
        for (SpriteRenderer* r : statics) {
            flags.push_back(r->IsStatic());
            r->SetStatic(false);
        }
        SceneDrawer plain(*window);
        plain.DrawFrame();
        direct = window->ReadPixels();
        for (size_t i = 0; i < statics.size(); ++i) {
            statics[i]->SetStatic(flags[i]);
        }
    }

    static int Differing(const Image& a, const Image& b) {
        int n = 0;
        for (int y = 0; y < a.Height(); ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                n += a.At(x, y) == b.At(x, y) ? 0 : 1;
            }
        }
        return n;
    }

    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> drawer;
    Camera* camera = nullptr;
    SpriteRenderer* fill = nullptr;
    SpriteRenderer* road = nullptr;
    std::vector<SpriteRenderer*> statics;
};

TEST_F(StaticLayerTest, AFrameAtRestMatchesDirectDrawingAfterEveryKindOfChange) {
    const glm::vec3 home = camera->GetTransform().LocalPosition();
    const struct {
        const char* What;
        std::function<void()> Change;
        bool Redraws;  // the kept picture must be drawn again for this frame
        bool Exact = true;
    } steps[] = {
        {"first frame", [] {}, true},
        {"nothing changed", [] {}, false},
        {"a dynamic renderer moved",
         [&] {
             road->GetTransform().SetLocalPosition({0.3f, 0.f, 0.f});
         },
         false},
        {"a static colour changed", [&] { fill->SetColor(Color(0.5f, 0.2f, 0.6f, 1.0f)); }, true},
        // What a colour scheme does: recolour a shared material, or swap the sky.
        {"a static renderer's shared material recoloured",
         [&] {
             auto shared = std::make_shared<Material>();
             fill->SetSharedMaterial(shared);
             shared->SetMainColor(Color(0.2f, 0.7f, 0.4f, 1.0f));
         },
         true},
        {"the shared material recoloured again",
         [&] { fill->SharedMaterial()->SetMainColor(Color(0.9f, 0.3f, 0.1f, 1.0f)); }, true},
        {"the sky changed colour",
         [&] {
             auto sky = std::make_shared<Material>("Skybox/Color");
             sky->SetMainColor(Color(0.1f, 0.2f, 0.5f, 1.0f));
             RenderSettings::SetSkybox(sky);
         },
         true},
        {"a static renderer moved",
         [&] {
             fill->GetTransform().SetLocalPosition({-1.2f, 0.3f, 0.f});
         },
         true},
        {"a static renderer disabled", [&] { statics[2]->SetEnabled(false); }, true},
        // A zoom is shown scaled while the camera moves (see below); at rest it is exact.
        {"the camera zoomed", [&] { camera->SetOrthographicSize(2.5f); }, false, false},
        {"at rest after the zoom", [] {}, true},
        {"a static renderer sorts above a dynamic one", [&] { fill->SetSortingOrder(6); }, true},
        {"back beneath it", [&] { fill->SetSortingOrder(0); }, true},
        {"the view moved by whole pixels",
         [&] { camera->GetTransform().SetLocalPosition(home + glm::vec3(0.5f, 0.25f, 0.0f)); },
         false},
    };
    Image kept;
    Image direct;
    for (const auto& step : steps) {
        step.Change();
        const int before = drawer->LastStats().StaticRedraws;
        DrawBoth(kept, direct);
        if (step.Exact) {
            EXPECT_EQ(Differing(kept, direct), 0) << step.What;
        }
        if (step.Redraws) {
            EXPECT_GT(drawer->LastStats().StaticRedraws, before) << step.What;
        } else {
            EXPECT_EQ(drawer->LastStats().StaticRedraws, before) << step.What;
        }
    }
}

TEST_F(StaticLayerTest, APanShowsThePictureShiftedAndTheFirstFrameAtRestIsExact) {
    Image kept;
    Image direct;
    DrawBoth(kept, direct);
    const int drawn = drawer->LastStats().StaticRedraws;
    // 20 pixels a unit; steps of a third of a pixel and more, never whole.
    glm::vec3 at = camera->GetTransform().LocalPosition();
    for (int frame = 0; frame < 6; ++frame) {
        at += glm::vec3(0.117f, -0.043f, 0.0f);
        camera->GetTransform().SetLocalPosition(at);
        DrawBoth(kept, direct);
        // Whole-pixel shifts of one picture: off by at most the pixels along the edges.
        EXPECT_LT(Differing(kept, direct), kept.Width() * kept.Height() / 4) << frame;
    }
    EXPECT_EQ(drawer->LastStats().StaticRedraws, drawn);
    DrawBoth(kept, direct);
    EXPECT_EQ(Differing(kept, direct), 0);
    EXPECT_EQ(drawer->LastStats().StaticRedraws, drawn + 1);
    DrawBoth(kept, direct);
    EXPECT_EQ(Differing(kept, direct), 0);
    EXPECT_EQ(drawer->LastStats().StaticRedraws, drawn + 1);
    // A frame that is kept (a screenshot) is exact even while the camera moves, zooming too.
    camera->GetTransform().SetLocalPosition(at + glm::vec3(0.117f, 0.043f, 0.0f));
    DrawBoth(kept, direct, true);
    EXPECT_EQ(Differing(kept, direct), 0);
    camera->SetOrthographicSize(2.9f);
    DrawBoth(kept, direct, true);
    EXPECT_EQ(Differing(kept, direct), 0);
    EXPECT_EQ(drawer->LastStats().StaticRedraws, drawn + 3);
}

TEST_F(StaticLayerTest, AZoomShowsThePictureScaledAndTheFirstFrameAtRestIsExact) {
    Image kept;
    Image direct;
    DrawBoth(kept, direct);
    const int drawn = drawer->LastStats().StaticRedraws;
    float size = camera->OrthographicSize();
    for (int frame = 0; frame < 5; ++frame) {
        size *= 0.97f;  // zooming in: the picture covers the screen
        camera->SetOrthographicSize(size);
        DrawBoth(kept, direct);
        EXPECT_LT(Differing(kept, direct), kept.Width() * kept.Height() / 3) << frame;
    }
    EXPECT_EQ(drawer->LastStats().StaticRedraws, drawn);
    DrawBoth(kept, direct);
    EXPECT_EQ(Differing(kept, direct), 0);
    EXPECT_EQ(drawer->LastStats().StaticRedraws, drawn + 1);
}

// A border drawn with a material the game fades: every change of the factor is drawn again, in
// proportion, and faded out it leaves the picture as it was without it, at no redraw.
TEST_F(StaticLayerTest, AFadingMaterialRedrawsWhatItDrawsAndFadedOutLeavesNoTrace) {
    Image without;
    Image direct;
    DrawBoth(without, direct);
    auto material = std::make_shared<Material>("BorderSdf");
    const int fade = Material::PropertyToID("_FadeOutFactor");
    material->SetFadeOutProperty(fade);
    material->SetFloat(fade, 1.0f);
    auto& border = GameObject::Create("border").AddComponent<SpriteRenderer>();
    const glm::vec2 points[] = {{-3.0f, -1.0f}, {0.0f, 0.5f}, {3.0f, -1.0f}};
    border.SetLineShape(points, false, {0.1f, 0.3f, Color(0.0f, 0.0f, 0.2f, 0.5f)});
    border.SetColor(Color::White());
    border.SetSharedMaterial(material);
    border.SetSortingOrder(3);  // over the fills, beneath the road
    border.SetStatic(true);
    statics.push_back(&border);

    const auto drawAt = [&](float factor, const char* what) {
        material->SetFloat(fade, factor);
        Image kept;
        DrawBoth(kept, direct);
        EXPECT_EQ(Differing(kept, direct), 0) << what;
        return kept;
    };
    int redraws = drawer->LastStats().StaticRedraws;
    const Image hidden = drawAt(1.0f, "faded out");
    EXPECT_EQ(Differing(hidden, without), 0);
    EXPECT_EQ(drawer->LastStats().StaticRedraws, redraws);

    const Image shown = drawAt(0.0f, "shown");
    EXPECT_EQ(drawer->LastStats().StaticRedraws, ++redraws);
    EXPECT_GT(Differing(shown, without), 200);

    const Image half = drawAt(0.5f, "half way");
    EXPECT_EQ(drawer->LastStats().StaticRedraws, ++redraws);
    // Every pixel the border touches lies between the two, near the middle where it differs most.
    int between = 0;
    for (int y = 0; y < half.Height(); ++y) {
        for (int x = 0; x < half.Width(); ++x) {
            const Rgba8 a = without.At(x, y);
            const Rgba8 b = shown.At(x, y);
            const Rgba8 h = half.At(x, y);
            if (a == b) {
                EXPECT_EQ(h, a) << x << "," << y;
                continue;
            }
            for (auto [from, to, mid] : {std::tuple{a.r, b.r, h.r}, std::tuple{a.g, b.g, h.g},
                                         std::tuple{a.b, b.b, h.b}}) {
                EXPECT_LE(mid, std::max(from, to) + 1) << x << "," << y;
                EXPECT_GE(mid + 1, std::min(from, to)) << x << "," << y;
                if (std::abs(int{to} - int{from}) > 100) {
                    EXPECT_NEAR(mid, (int{from} + int{to}) / 2, 8) << x << "," << y;
                    ++between;
                }
            }
        }
    }
    EXPECT_GT(between, 0);

    drawAt(0.5f, "unchanged");
    EXPECT_EQ(drawer->LastStats().StaticRedraws, redraws);
    const Image again = drawAt(1.0f, "faded out again");
    EXPECT_EQ(drawer->LastStats().StaticRedraws, ++redraws);
    EXPECT_EQ(Differing(again, without), 0);
}

}  // namespace
