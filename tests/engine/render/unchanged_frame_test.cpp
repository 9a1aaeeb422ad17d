// Telling an unchanged frame: the scene and UI drawers say whether a prepared frame differs from
// the one they drew last, every visible change counts, and one they call unchanged draws the
// very pixels of the last; the event pump asks for a redraw when the window's picture may be gone.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/camera.h"
#include "engine/render/detail/texture_cache.h"
#include "engine/render/image.h"
#include "engine/render/polygon.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_drawer.h"
#include "engine/ui/ui_image.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;

bool Same(const Image& a, const Image& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Data(), b.Data(), sizeof(Rgba8) * a.Width() * a.Height()) == 0;
}

class UnchangedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = TestSupport::OpenHeadlessWindow(160, 120);
        ASSERT_NE(window, nullptr);
        scene = std::make_unique<SceneDrawer>(*window);
        ui = std::make_unique<UIDrawer>(*window);
        camera = &TestSupport::PlaceCamera(3.0f);
        area = &TestSupport::PlaceRectangle({-1.0f, 0.0f, 0.0f}, {3.0f, 2.0f},
                                            Color(0.9f, 0.7f, 0.3f, 0.8f), 0);
        area->SetStatic(true);
        batch = &TestSupport::PlaceRectangle({0.0f, -0.5f, 0.0f}, {0.4f, 0.4f},
                                             Color(0.3f, 0.3f, 0.3f, 1.0f), 5);
        GameObject& canvasObject = GameObject::Create("canvas");
        canvasObject.AddComponent<RectTransform>().Stretch();
        canvasObject.AddComponent<Canvas>();
        GameObject& imageObject = GameObject::Create("panel", &canvasObject.GetTransform());
        auto& rt = imageObject.AddComponent<RectTransform>();
        rt.AnchorMin = rt.AnchorMax = rt.Pivot = {0.0f, 0.0f};
        rt.AnchoredPosition = {10.0f, 10.0f};
        rt.SizeDelta = {60.0f, 30.0f};
        panel = &imageObject.AddComponent<UIImage>();
        panel->Tint = Color(0.2f, 0.4f, 0.9f, 0.9f);
        panel->CornerRadius = 6.0f;
    }
    void TearDown() override { Screen::Set(540, 960); }

    // Steps a frame and prepares it; whether the scene or the UI called it changed.
    struct Verdict {
        bool Scene;
        bool Ui;
    };
    Verdict Prepare() {
        runtime.Step();
        return {scene->Prepare(), ui->Prepare()};
    }
    Image Submit() {
        scene->Submit();
        ui->Submit();
        return window->ReadPixels();
    }

    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> scene;
    std::unique_ptr<UIDrawer> ui;
    Camera* camera = nullptr;
    SpriteRenderer* area = nullptr;
    SpriteRenderer* batch = nullptr;
    UIImage* panel = nullptr;
};

TEST_F(UnchangedFrameTest, EveryVisibleChangeIsSeenAndAnUnchangedFrameDrawsTheLastPixels) {
    const struct {
        const char* What;
        std::function<void()> Change;
        bool Scene;
        bool Ui;
    } steps[] = {
        {"first frame", [] {}, true, true},
        {"nothing", [] {}, false, false},
        {"nothing again", [] {}, false, false},
        {"a batch moved",
         [&] {
             batch->GetTransform().SetLocalPosition({0.3f, -0.5f, 0.f});
         },
         true, false},
        {"a batch's colour", [&] { batch->SetColor(Color(0.8f, 0.1f, 0.1f, 1.0f)); }, true, false},
        {"a static area's colour", [&] { area->SetColor(Color(0.1f, 0.7f, 0.3f, 0.8f)); }, true,
         false},
        {"a renderer switched off", [&] { batch->SetEnabled(false); }, true, false},
        {"and back on", [&] { batch->SetEnabled(true); }, true, false},
        {"a panel's tint", [&] { panel->Tint = Color(0.9f, 0.4f, 0.2f, 0.9f); }, false, true},
        {"a panel's alpha", [&] { panel->Tint.a = 0.5f; }, false, true},
        {"a panel hidden", [&] { panel->GetGameObject().SetActive(false); }, false, true},
        {"nothing at the end", [] {}, false, false},
    };
    Image last;
    for (const auto& step : steps) {
        step.Change();
        const Verdict v = Prepare();
        EXPECT_EQ(v.Scene, step.Scene) << step.What;
        EXPECT_EQ(v.Ui, step.Ui) << step.What;
        const Image picture = Submit();
        if (!v.Scene && !v.Ui) {
            EXPECT_TRUE(Same(picture, last)) << step.What;
        } else {
            EXPECT_FALSE(Same(picture, last)) << step.What;
        }
        last = picture;
    }
}

// Frames left unsubmitted keep what was drawn last as the reference.
TEST_F(UnchangedFrameTest, SkippedFramesAreComparedWithTheLastDrawnOne) {
    Prepare();
    Submit();
    for (int i = 0; i < 3; ++i) {
        const Verdict v = Prepare();
        EXPECT_FALSE(v.Scene || v.Ui) << i;
    }
    // A change undone before any frame was drawn leaves nothing to draw.
    batch->GetTransform().SetLocalPosition({0.5f, 0.5f, 0.f});
    EXPECT_TRUE(Prepare().Scene);
    batch->GetTransform().SetLocalPosition({0.0f, -0.5f, 0.f});
    EXPECT_FALSE(Prepare().Scene);
    // A change kept stays a change until drawn.
    batch->GetTransform().SetLocalPosition({0.5f, 0.5f, 0.f});
    EXPECT_TRUE(Prepare().Scene);
    EXPECT_TRUE(Prepare().Scene);
    Submit();
    EXPECT_FALSE(Prepare().Scene);
}

// The static layer is shown shifted while the camera pans; at rest it is drawn again exactly,
// which changes pixels though the triangles are those of the frame before.
TEST_F(UnchangedFrameTest, ACameraComingToRestAfterAPanDrawsOnceMore) {
    Prepare();
    Submit();
    for (int i = 1; i <= 3; ++i) {
        camera->GetTransform().SetLocalPosition({0.07f * static_cast<float>(i), 0.0f, -20.0f});
        EXPECT_TRUE(Prepare().Scene) << "pan " << i;
        Submit();
    }
    EXPECT_TRUE(Prepare().Scene) << "at rest";
    const Image exact = Submit();
    EXPECT_FALSE(Prepare().Scene) << "still at rest";
    EXPECT_TRUE(Same(Submit(), exact));
}

TEST_F(UnchangedFrameTest, ANewWindowSizeIsAChange) {
    Prepare();
    Submit();
    SDL_SetWindowSize(window->NativeWindow(), 200, 150);
    window->RefreshSize();
    const Verdict v = Prepare();
    EXPECT_TRUE(v.Scene);
    EXPECT_TRUE(v.Ui);
}

TEST_F(UnchangedFrameTest, TheWindowAsksForARedrawOnceWhenExposedShownOrResized) {
    SdlEventPump pump(window.get());
    const struct {
        Uint8 Event;
        bool Redraw;
    } cases[] = {
        {SDL_WINDOWEVENT_EXPOSED, true},   {SDL_WINDOWEVENT_SHOWN, true},
        {SDL_WINDOWEVENT_RESTORED, true},  {SDL_WINDOWEVENT_SIZE_CHANGED, true},
        {SDL_WINDOWEVENT_MAXIMIZED, true}, {SDL_WINDOWEVENT_FOCUS_LOST, false},
        {SDL_WINDOWEVENT_MOVED, false},    {SDL_WINDOWEVENT_HIDDEN, false},
    };
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pump.Pump();
    pump.TakeRedrawRequest();
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.Event;
        e.window.windowID = SDL_GetWindowID(window->NativeWindow());
        e.window.data1 = 160;
        e.window.data2 = 120;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        pump.Pump();
        EXPECT_EQ(pump.TakeRedrawRequest(), c.Redraw) << static_cast<int>(c.Event);
        EXPECT_FALSE(pump.TakeRedrawRequest()) << "once: " << static_cast<int>(c.Event);
    }
}

// A texture dropped to make room may have been in use: the drawers count that as a change.
TEST_F(UnchangedFrameTest, TheTextureCacheCountsTexturesDroppedToMakeRoom) {
    detail::TextureCache cache(window->NativeRenderer());
    int made = 0;
    while (cache.Evictions() == 0 && made < 1000) {
        const auto shade = static_cast<uint8_t>(made);
        ASSERT_NE(cache.TintedMask(6, 1, {shade, 100, 200, 255}), nullptr);
        ++made;
    }
    EXPECT_EQ(made, 65);  // the cache keeps 64
    EXPECT_EQ(cache.Evictions(), 1u);
    cache.TintedMask(6, 1, {64, 100, 200, 255});  // just made: kept
    EXPECT_EQ(cache.Evictions(), 1u);
    // One of the first 64 went; asking for all of them again makes it again, and counts.
    for (int i = 0; i < 64; ++i) {
        cache.TintedMask(6, 1, {static_cast<uint8_t>(i), 100, 200, 255});
    }
    EXPECT_GT(cache.Evictions(), 1u);
}

}  // namespace
