// Rect transform layout (anchors, pivot, offsets, stretch, nesting, scale) on a portrait and a
// landscape screen, and the canvas scaler's factor for a reference resolution.
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"

namespace {
using namespace Engine;
using glm::vec2;

// Checks the four edges one by one, so a failure shows which edge moved and by how much. The
// tolerance of a thousandth of a pixel absorbs float rounding, for instance from the anchor at
// 2/3.
void ExpectRect(const UIRect& r, vec2 min, vec2 max, const std::string& what) {
    EXPECT_NEAR(r.Min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.Min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.Max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.Max.y, max.y, 1e-3f) << what;
}

struct ScreenSize {
    int Width;
    int Height;
};
// In failure messages, the case by name in place of its bytes.
void PrintTo(const ScreenSize& s, std::ostream* out) {
    *out << s.Width << "x" << s.Height;
}

// Runs each layout test once per screen size. Expected values are written in terms of W() and H(),
// so a result that holds only for one shape of screen fails on the other.
class RectTransformLayout : public ::testing::TestWithParam<ScreenSize> {
protected:
    // The screen size is global state, so it is set before the test body builds a canvas, and
    // TearDown puts back 540 x 960 for the tests that run later in the same process.
    void SetUp() override { Screen::Set(GetParam().Width, GetParam().Height); }
    void TearDown() override { Screen::Set(540, 960); }

    // Without the scaler one canvas unit is one pixel, which lets most tests state their expected
    // rectangles directly in pixels.
    GameObject& Root(bool scaler = false) {
        GameObject& go = GameObject::Create("canvas");
        go.AddComponent<RectTransform>();
        go.AddComponent<Canvas>();
        if (scaler) {
            go.AddComponent<CanvasScaler>();
        }
        return go;
    }
    // The new rectangle has its default anchors, pivot and size; a test must set those its
    // expected numbers depend on.
    RectTransform& Child(GameObject& parent, const std::string& name = "child") {
        return GameObject::Create(name, &parent.GetTransform()).AddComponent<RectTransform>();
    }
    float W() const { return static_cast<float>(GetParam().Width); }
    float H() const { return static_cast<float>(GetParam().Height); }

    Runtime runtime;
};

INSTANTIATE_TEST_SUITE_P(Screens, RectTransformLayout,
                         ::testing::Values(ScreenSize{1080, 1920}, ScreenSize{1280, 720}),
                         [](const auto& param) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores, which "1080x1920" satisfies.
                             return std::to_string(param.param.Width) + "x" +
                                    std::to_string(param.param.Height);
                         });

TEST_P(RectTransformLayout, ARootCanvasCoversTheScreenWhateverItsOwnNumbers) {
    GameObject& root = Root();
    auto& rt = *root.GetComponent<RectTransform>();
    // These numbers would shift and shrink the rectangle if a root canvas used them, so the check
    // fails unless they are ignored.
    rt.AnchoredPosition = {300.0f, -40.0f};
    rt.SizeDelta = {10.0f, 10.0f};
    ExpectRect(rt.ScreenRect(), {0.0f, 0.0f}, {W(), H()}, "root");
}

TEST_P(RectTransformLayout, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* Name;
        vec2 AnchorMin, AnchorMax, Pivot, Position, Size;
        // A function, because the expected rectangle depends on the screen size, which is known
        // only when the test runs.
        std::function<UIRect(float w, float h)> Expected;
    };
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10.0f, 20.0f},
         {100.0f, 50.0f},
         [](float w, float h) {
             // The pivot lands at (w/2 + 10, h/2 + 20) and half of the 100 x 50 size lies on each
             // side: w/2 + 10 - 50 gives w/2 - 40, and h/2 + 20 - 25 gives h/2 - 5.
             return UIRect{{w / 2 - 40, h / 2 - 5}, {w / 2 + 60, h / 2 + 45}};
         }},
        {"top right corner, pivot in the corner",
         {1.0f, 1.0f},
         {1.0f, 1.0f},
         {1.0f, 1.0f},
         {-5.0f, -5.0f},
         {40.0f, 30.0f},
         [](float w, float h) {
             return UIRect{{w - 45, h - 35}, {w - 5, h - 5}};
         }},
        {"bottom left, pivot at the far corner",
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         {1.0f, 1.0f},
         {100.0f, 100.0f},
         {60.0f, 20.0f},
         [](float, float) {
             // With the pivot at the upper right, the whole size lies left of and below the point
             // (100, 100): 100 - 60 = 40 and 100 - 20 = 80.
             return UIRect{{40, 80}, {100, 100}};
         }},
        {"bar stretched across the bottom, inset 10 each side",
         {0.0f, 0.0f},
         {1.0f, 0.0f},
         {0.5f, 0.0f},
         {0.0f, 10.0f},
         {-20.0f, 80.0f},
         [](float w, float) {
             // Between separated anchors SizeDelta is added to the span they cover, so the width
             // is w - 20, centred. Vertically the anchors coincide, so 80 is the full height,
             // starting at 10.
             return UIRect{{10, 10}, {w - 10, 90}};
         }},
        {"column on the right third, full height",
         {2.0f / 3.0f, 0.0f},
         {1.0f, 1.0f},
         {0.5f, 0.5f},
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         [](float w, float h) {
             return UIRect{{w * 2 / 3, 0}, {w, h}};
         }},
    };
    GameObject& root = Root();
    for (const Case& c : cases) {
        RectTransform& rt = Child(root, c.Name);
        rt.AnchorMin = c.AnchorMin;
        rt.AnchorMax = c.AnchorMax;
        rt.Pivot = c.Pivot;
        rt.AnchoredPosition = c.Position;
        rt.SizeDelta = c.Size;
        const UIRect expected = c.Expected(W(), H());
        // The cases are siblings under one root, and each is laid out against the root alone, so
        // rectangles left by earlier cases do not affect it.
        ExpectRect(rt.ScreenRect(), expected.Min, expected.Max, c.Name);
    }
}

TEST_P(RectTransformLayout, StretchAndCornerOffsetsFollowTheParent) {
    GameObject& root = Root();
    RectTransform& frame = Child(root, "frame");
    frame.Stretch();
    ExpectRect(frame.ScreenRect(), {0, 0}, {W(), H()}, "stretched");
    frame.SetOffsetMin({10.0f, 20.0f});
    // Each offset is measured from its own anchor corner, so an inset from the top right is
    // negative. At 1280 x 720 the frame ends at (1250, 680).
    frame.SetOffsetMax({-30.0f, -40.0f});
    EXPECT_EQ(frame.OffsetMin(), vec2(10.0f, 20.0f));
    EXPECT_EQ(frame.OffsetMax(), vec2(-30.0f, -40.0f));
    ExpectRect(frame.ScreenRect(), {10, 20}, {W() - 30, H() - 40}, "inset");

    // Setting one corner leaves the other where it was, whatever the pivot.
    RectTransform& inner = Child(frame.GetGameObject(), "inner");
    inner.AnchorMin = {0.25f, 0.25f};
    inner.AnchorMax = {0.75f, 0.75f};
    // An uneven pivot makes the setters adjust position along with size. Moving the left edge by 5
    // makes SizeDelta.x -5, and AnchoredPosition.x must become 4 for the right edge to stay at 0.
    inner.Pivot = {0.2f, 0.9f};
    inner.SetOffsetMin({0.0f, 0.0f});
    inner.SetOffsetMax({0.0f, 0.0f});
    inner.SetOffsetMin({5.0f, 0.0f});
    EXPECT_NEAR(inner.OffsetMax().x, 0.0f, 1e-4f);
    EXPECT_NEAR(inner.OffsetMax().y, 0.0f, 1e-4f);
    // The frame's size after its insets: 10 + 30 off the width and 20 + 40 off the height. At 1080
    // x 1920 that is 1040 x 1860, so inner runs from (275, 485) to (790, 1415).
    const vec2 size{W() - 40, H() - 60};
    const vec2 min = vec2(10, 20) + size * 0.25f;
    const vec2 max = vec2(10, 20) + size * 0.75f;
    ExpectRect(inner.ScreenRect(), min + vec2(5, 0), max, "inner");
}

TEST_P(RectTransformLayout, ScaleActsAroundThePivotAndOnTheChildren) {
    GameObject& root = Root();
    RectTransform& box = Child(root, "box");
    box.Pivot = {0.0f, 0.0f};
    box.AnchorMin = box.AnchorMax = {0.0f, 0.0f};
    box.AnchoredPosition = {100.0f, 100.0f};
    box.SizeDelta = {200.0f, 100.0f};
    // The pivot is the lower-left corner, so that corner stays at (100, 100) while the size
    // becomes 200 * 0.5 by 100 * 2.
    box.GetGameObject().GetTransform().SetLocalScale({0.5f, 2.0f, 1.0f});
    ExpectRect(box.ScreenRect(), {100, 100}, {200, 300}, "scaled box");

    // A child's offsets are in its parent's scaled units.
    RectTransform& mark = Child(box.GetGameObject(), "mark");
    mark.AnchorMin = mark.AnchorMax = {1.0f, 1.0f};
    mark.AnchoredPosition = {-10.0f, -10.0f};
    mark.SizeDelta = {20.0f, 20.0f};
    // The offset of -10 becomes (-5, -20) pixels from the corner (200, 300), and the size 10 x 40.
    // Centred on (195, 280) by the default pivot, that ends exactly at the parent's corner.
    ExpectRect(mark.ScreenRect(), {200 - 10, 300 - 40}, {200, 300}, "child of scaled box");
}

TEST_P(RectTransformLayout, TheScalerTurnsCanvasUnitsIntoPixels) {
    GameObject& root = Root(true);
    auto& scaler = *root.GetComponent<CanvasScaler>();
    scaler.ReferenceResolution = {1080.0f, 1920.0f};
    RectTransform& button = Child(root, "button");
    button.AnchorMin = button.AnchorMax = button.Pivot = {0.0f, 0.0f};
    button.AnchoredPosition = {50.0f, 100.0f};
    button.SizeDelta = {200.0f, 80.0f};
    struct Case {
        float Match;
        float Factor;
    };
    const float byWidth = W() / 1080.0f;
    const float byHeight = H() / 1920.0f;
    // A match of 0.5 gives the geometric mean of both ratios. At 1280 x 720 they are about 1.185
    // and 0.375, giving 0.667; at 1080 x 1920 all three factors are 1, so only the landscape
    // screen tells them apart.
    for (const Case c :
         {Case{0.0f, byWidth}, Case{1.0f, byHeight}, Case{0.5f, std::sqrt(byWidth * byHeight)}}) {
        // The same button is measured again after each change with no frame in between, so a new
        // match value must take effect on the next call.
        scaler.MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(scaler.ScaleFactor(), c.Factor, 1e-5f) << "match " << c.Match;
        EXPECT_NEAR(button.ScaleFactor(), c.Factor, 1e-5f);
        ExpectRect(button.ScreenRect(), vec2(50, 100) * c.Factor, vec2(250, 180) * c.Factor,
                   "button at match " + std::to_string(c.Match));
    }
    // Anchors stay fractions of the screen; only the offsets scale.
    RectTransform& bar = Child(root, "bar");
    bar.AnchorMin = {0.0f, 1.0f};
    bar.AnchorMax = {1.0f, 1.0f};
    bar.Pivot = {0.5f, 1.0f};
    bar.AnchoredPosition = {0.0f, 0.0f};
    bar.SizeDelta = {0.0f, 100.0f};
    // The scaler still has the last match value, 0.5. At 1280 x 720 the bar is about 66.7 pixels
    // high and still spans the full width.
    ExpectRect(bar.ScreenRect(), {0.0f, H() - 100.0f * scaler.ScaleFactor()}, {W(), H()}, "bar");
}

// A rectangle keeps what it found above it (the parent's rectangle, the root canvas, its
// scaler) between calls: after each change it must be laid out as the hierarchy now stands.
TEST_P(RectTransformLayout, ALayoutFollowsEveryChangeOfTheHierarchyAboveIt) {
    struct Case {
        const char* Name;
        std::function<void(GameObject& root, GameObject& a, GameObject& b, RectTransform& mark)>
            Change;
        // The rectangle expected for mark after the change.
        vec2 Min, Max;
    };
    const std::vector<Case> cases = {
        {"nothing changed",
         [](GameObject&, GameObject&, GameObject&, RectTransform&) {},
         {110, 120},
         {140, 160}},
        {"moved to another panel",
         [](GameObject&, GameObject&, GameObject& b, RectTransform& mark) {
             // Passing false keeps the local numbers instead of the place on screen, so mark's
             // offset (10, 20) now counts from b at (400, 100).
             mark.GetTransform().SetParent(&b.GetTransform(), false);
         },
         {410, 120},
         {440, 160}},
        {"the parent's rectangle destroyed",
         [](GameObject&, GameObject& a, GameObject&, RectTransform&) {
             // No frame runs before the next check, so the layout must pass over this rectangle at
             // once and place mark against the root canvas.
             Object::Destroy(a.GetComponent<RectTransform>());
         },
         {10, 20},
         {40, 60}},
        {"a scaler added to the root canvas",
         [this](GameObject& root, GameObject&, GameObject&, RectTransform&) {
             auto& scaler = root.AddComponent<CanvasScaler>();
             // Half the screen on both axes gives a factor of 2 whatever the match value, so (110,
             // 120) becomes (220, 240).
             scaler.ReferenceResolution = {W() / 2.0f, H() / 2.0f};
         },
         {220, 240},
         {280, 320}},
        {"a root canvas made on the parent",
         [](GameObject&, GameObject& a, GameObject&, RectTransform&) {
             // Once detached and given a canvas, a is a root itself and covers the screen. Its own
             // position of (100, 100) no longer counts, which leaves mark at (10, 20).
             a.GetTransform().SetParent(nullptr, false);
             a.AddComponent<Canvas>();
         },
         {10, 20},
         {40, 60}},
    };
    for (const Case& c : cases) {
        // Each case changes the hierarchy itself, so it gets a fresh one.
        GameObject& root = Root();
        RectTransform& a = Child(root, "a");
        RectTransform& b = Child(root, "b");
        GameObject& aObject = a.GetGameObject();
        RectTransform& mark = Child(aObject, "mark");
        for (RectTransform* rt : {&a, &b, &mark}) {
            rt->AnchorMin = rt->AnchorMax = rt->Pivot = {0.0f, 0.0f};
        }
        a.AnchoredPosition = {100.0f, 100.0f};
        b.AnchoredPosition = {400.0f, 100.0f};
        a.SizeDelta = b.SizeDelta = {200.0f, 200.0f};
        mark.AnchoredPosition = {10.0f, 20.0f};
        mark.SizeDelta = {30.0f, 40.0f};
        // This first call is needed for more than its numbers: it makes mark look up its parent
        // and canvas, so that the call after the change could return something outdated.
        ExpectRect(mark.ScreenRect(), {110, 120}, {140, 160}, std::string(c.Name) + ", before");
        c.Change(root, aObject, b.GetGameObject(), mark);
        ExpectRect(mark.ScreenRect(), c.Min, c.Max, c.Name);
        Object::Destroy(&root);
        // In the last case a no longer hangs under the root, so destroying the root would not
        // reach it. The step that follows lets the requested destruction happen before the next
        // case.
        Object::Destroy(&aObject);
        runtime.Step();
    }
}

TEST(CanvasScaler, AnUnsetReferenceResolutionLeavesPixelsAsTheyAre) {
    Runtime runtime;
    Screen::Set(1280, 720);
    GameObject& root = GameObject::Create("canvas");
    root.AddComponent<Canvas>();
    auto& scaler = root.AddComponent<CanvasScaler>();
    // One axis at zero is enough to count as unset; the ratio for the width would otherwise divide
    // by zero.
    scaler.ReferenceResolution = {0.0f, 1920.0f};
    EXPECT_EQ(scaler.ScaleFactor(), 1.0f);
    // Without a scaler the factor is 1, and a nested canvas reads the root's scaler.
    scaler.ReferenceResolution = {640.0f, 360.0f};
    GameObject& nested = GameObject::Create("nested", &root.GetTransform());
    nested.AddComponent<Canvas>();
    // The nested canvas has no scaler, so the 2 can only come from the root's: 1280 / 640 and 720
    // / 360 agree.
    EXPECT_EQ(nested.AddComponent<RectTransform>().ScaleFactor(), 2.0f);
    // This test has no fixture to restore the global screen size, so it does so itself.
    Screen::Set(540, 960);
}

}  // namespace
