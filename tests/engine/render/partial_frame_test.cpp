// Drawing a frame in parts: the scene and UI drawers name the parts of the window a frame
// changes, and a frame drawn again only there over the last one gives the pixels of the same
// frame drawn whole.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/detail/damage_region.h"
#include "engine/render/image.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_drawer.h"
#include "engine/ui/ui_image.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;
using detail::DamageRegion;
using detail::PixelRect;

// How many pixels differ, and the first of them.
struct Difference {
    // Zero means the images match, and X and Y then stay at -1.
    int Count = 0;
    int X = -1;
    int Y = -1;
};
// Walks the size of a, so b must be at least as large. The first difference is the first in row
// order.
Difference Compare(const Image& a, const Image& b) {
    Difference d;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (!(a.At(x, y) == b.At(x, y))) {
                if (d.Count++ == 0) {
                    d.X = x;
                    d.Y = y;
                }
            }
        }
    }
    return d;
}

// Adds the rectangles one by one, so the sum is the covered area only while they do not overlap.
int Area(const std::vector<PixelRect>& rects) {
    int area = 0;
    for (const PixelRect& r : rects) {
        area += r.Width() * r.Height();
    }
    return area;
}

TEST(DamageRegionTest, TilesBecomeDisjointRectanglesJoinedDownwards) {
    DamageRegion region;
    region.Reset(200, 100);  // 7 x 4 tiles, the last column and row cut short
    EXPECT_TRUE(region.Empty());
    // Rectangles are left, top, right, bottom with the right and bottom edges left out, so one
    // that ends at x = 0 covers no pixel of the window.
    region.Add({-10, -10, 0, 50});  // outside
    region.Add({5, 5, 5, 50});      // empty
    EXPECT_TRUE(region.Empty());
    region.Add({10, 10, 20, 20});     // tile (0, 0)
    // Tiles are 32 pixels wide: x 40 to 60 stays in column 1, but y 40 to 70 crosses 64, so two
    // tiles join into {32, 32, 64, 96}.
    region.Add({40, 40, 60, 70});     // tiles (1, 1) and (1, 2)
    // 190 / 32 starts in column 5 and 90 / 32 in row 2, hence the joined rectangle from (160, 64)
    // to the window's corner.
    region.Add({190, 90, 300, 300});  // the corner tile, clipped to the window
    EXPECT_FALSE(region.Whole());
    const std::vector<PixelRect> expected = {{0, 0, 32, 32}, {32, 32, 64, 96}, {160, 64, 200, 100}};
    EXPECT_EQ(region.Rects(), expected);
    // Reaches rows 0 to 2. Part of the bottom row is still unmarked, so the region counts as whole
    // before every tile is damaged.
    region.Add({0, 0, 200, 70});  // most of the window
    EXPECT_TRUE(region.Whole());
    region.Reset(200, 100);
    region.AddAll();
    EXPECT_EQ(region.Rects(), (std::vector<PixelRect>{{0, 0, 200, 100}}));
}

class PartialFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The drawers are built on a reference to this window, so a failed opening has to end
        // SetUp here.
        window = TestSupport::OpenHeadlessWindow(320, 240);
        ASSERT_NE(window, nullptr);
        scene = std::make_unique<SceneDrawer>(*window);
        ui = std::make_unique<UIDrawer>(*window);
        camera = &TestSupport::PlaceCamera(6.0f);
        // The static map under everything, and moving things over it.
        ground = &TestSupport::PlaceRectangle({-2.0f, 0.0f, 0.0f}, {6.0f, 8.0f},
                                              Color(0.9f, 0.7f, 0.3f, 1.0f), 0);
        ground->SetStatic(true);
        cart = &TestSupport::PlaceRectangle({-3.0f, -2.0f, 0.0f}, {0.5f, 0.5f},
                                            Color(0.2f, 0.2f, 0.2f, 1.0f), 5);
        // Half transparent and sorted above the cart, so redrawing the cart's part must also blend
        // the glass again, exactly once, to match the whole frame.
        glass = &TestSupport::PlaceRectangle({-2.8f, -2.0f, 0.0f}, {1.0f, 1.0f},
                                             Color(0.1f, 0.5f, 0.9f, 0.5f), 6);
        Image picture(8, 8, {255, 255, 255, 255});
        for (int i = 0; i < 8; ++i) {
            // The diagonal makes the picture uneven, so a texture sampled slightly off shows up as
            // differing pixels.
            picture.At(i, i) = {200, 0, 0, 255};
        }
        GameObject& coinObject = GameObject::Create("coin");
        coinObject.GetTransform().SetLocalPosition({3.0f, 3.0f, 0.0f});
        coin = &coinObject.AddComponent<SpriteRenderer>();
        coin->SetSprite(Sprite::Create(picture, 8.0f));
        coin->SetSortingOrder(7);
        GameObject& canvasObject = GameObject::Create("canvas");
        canvasObject.AddComponent<RectTransform>().Stretch();
        canvasObject.AddComponent<Canvas>();
        GameObject& imageObject = GameObject::Create("panel", &canvasObject.GetTransform());
        panelRect = &imageObject.AddComponent<RectTransform>();
        // With both anchors and the pivot in one corner, AnchoredPosition is the offset of that
        // corner and SizeDelta is the size itself.
        panelRect->AnchorMin = panelRect->AnchorMax = panelRect->Pivot = {0.0f, 0.0f};
        panelRect->AnchoredPosition = {10.0f, 10.0f};
        panelRect->SizeDelta = {60.0f, 30.0f};
        panel = &imageObject.AddComponent<UIImage>();
        panel->Tint = Color(0.2f, 0.4f, 0.9f, 0.9f);
        panel->CornerRadius = 6.0f;
    }
    void TearDown() override { Screen::Set(540, 960); }

    // The frame drawn whole, from scratch.
    Image Whole() {
        // Magenta covers what was in the window before, so leftovers of a partial drawing cannot
        // slip into the reference image.
        window->Clear(Color(1.0f, 0.0f, 1.0f));
        scene->Prepare();
        ui->Prepare();
        scene->Submit();
        ui->Submit();
        return window->ReadPixels();
    }

    // What both drawers say this prepared frame changes.
    void Damage(DamageRegion& damage) {
        // Both drawers add to the same region, so the last frame's damage has to be cleared first.
        damage.Reset(window->PixelWidth(), window->PixelHeight());
        scene->AddDamage(damage);
        ui->AddDamage(damage);
    }

    // Members are destroyed in reverse order: the drawers go before the window they refer to, and
    // the runtime goes last.
    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> scene;
    std::unique_ptr<UIDrawer> ui;
    Camera* camera = nullptr;
    SpriteRenderer* ground = nullptr;
    SpriteRenderer* cart = nullptr;
    SpriteRenderer* glass = nullptr;
    SpriteRenderer* coin = nullptr;
    RectTransform* panelRect = nullptr;
    UIImage* panel = nullptr;
};

TEST_F(PartialFrameTest, AFrameDrawnInItsDamagedPartsMatchesTheSameFrameDrawnWhole) {
    // Set by the step that adds a coin and used by the one that removes it. The steps build on
    // each other, so their order matters.
    SpriteRenderer* extra = nullptr;
    const struct {
        const char* What;
        std::function<void()> Change;
    } steps[] = {
        {"a cart moved",
         [&] {
             cart->GetTransform().SetLocalPosition({-2.5f, -1.5f, 0.0f});
         }},
        {"a cart's colour", [&] { cart->SetColor(Color(0.8f, 0.1f, 0.1f, 1.0f)); }},
        {"a cart moved under the glass",
         [&] {
             cart->GetTransform().SetLocalPosition({-2.7f, -2.1f, 0.0f});
         }},
        {"the drawing order swapped", [&] { cart->SetSortingOrder(8); }},
        {"a coin came",
         [&] {
             extra = &TestSupport::PlaceRectangle({2.0f, -3.0f, 0.0f}, {0.6f, 0.3f},
                                                  Color(1.0f, 0.9f, 0.1f, 0.8f), 4);
         }},
        {"a textured coin moved and another came at once",
         [&] {
             coin->GetTransform().SetLocalPosition({2.5f, 1.0f, 0.0f});
             TestSupport::PlaceRectangle({-6.0f, 4.0f, 0.0f}, {0.3f, 0.3f}, Color::White(), 1);
         }},
        {"a coin went", [&] { extra->SetEnabled(false); }},
        {"a panel's tint", [&] { panel->Tint = Color(0.9f, 0.4f, 0.2f, 0.7f); }},
        {"a panel moved over a cart",
         [&] {
             panelRect->AnchoredPosition = {80.0f, 70.0f};
         }},
        {"a cart moved under the panel",
         [&] {
             cart->GetTransform().SetLocalPosition({-2.4f, -2.3f, 0.0f});
         }},
        {"a panel hidden", [&] { panel->GetGameObject().SetActive(false); }},
    };
    runtime.Step();
    // Puts a complete first frame in the window, since the first step redraws only its damaged
    // parts over it.
    Whole();
    DamageRegion damage;
    for (const auto& step : steps) {
        step.Change();
        runtime.Step();
        // The single | is deliberate: || would skip the UI's Prepare whenever the scene reports a
        // change.
        ASSERT_TRUE(scene->Prepare() | ui->Prepare()) << step.What;
        Damage(damage);
        ASSERT_FALSE(damage.Empty()) << step.What;
        // A whole-window redraw would match trivially and prove nothing about drawing in parts.
        ASSERT_FALSE(damage.Whole()) << step.What;
        std::vector<PixelRect> parts = damage.Rects();
        // Runs until neither drawer asks for another pass. The UI is asked only once the scene
        // returns false, and a true from the UI sends the parts back to the scene.
        while (scene->HoldTextured(parts) || ui->HoldScaled(parts)) {
        }
        // The parts must still cover less than half the window, 38400 pixels, after the loop
        // above.
        EXPECT_LT(Area(parts), 320 * 240 / 2) << step.What;
        // Scene before UI, as in Whole, because the translucent panel blends over what is already
        // there.
        scene->SubmitParts(parts);
        ui->SubmitParts(parts);
        const Image drawn = window->ReadPixels();
        // The partial result was read beforehand because Whole overwrites the window. It also
        // leaves the complete frame there as the base for the next step.
        const Difference d = Compare(drawn, Whole());
        EXPECT_EQ(d.Count, 0) << step.What << ": first at " << d.X << ", " << d.Y;
    }
}

TEST_F(PartialFrameTest, WhatChangesEveryPixelDamagesTheWholeWindow) {
    const struct {
        const char* What;
        std::function<void()> Change;
    } steps[] = {
        {"the static layer changed", [&] { ground->SetColor(Color(0.1f, 0.7f, 0.3f, 1.0f)); }},
        {"the camera moved",
         [&] {
             // Moving the camera shifts everything in view, the static ground included, so no part
             // of the old picture can be kept.
             camera->GetTransform().SetLocalPosition({0.5f, 0.0f, -20.0f});
         }},
        {"the background colour", [&] { camera->SetBackgroundColor(Color(0.3f, 0.0f, 0.0f)); }},
    };
    runtime.Step();
    Whole();
    DamageRegion damage;
    for (const auto& step : steps) {
        step.Change();
        runtime.Step();
        scene->Prepare();
        ui->Prepare();
        Damage(damage);
        EXPECT_TRUE(damage.Whole()) << step.What;
        // Each frame is drawn before the next change, so that every step, and the final check for
        // no damage, starts from a frame that was really submitted.
        scene->Submit();
        ui->Submit();
    }
    // Nothing changed after that: no damage at all.
    runtime.Step();
    scene->Prepare();
    ui->Prepare();
    Damage(damage);
    EXPECT_TRUE(damage.Empty());
}

}  // namespace
