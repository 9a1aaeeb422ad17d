// UI under real pointers: the slider follows presses and drags, the alpha tween runs on its
// clock, and the UI takes a pointer before the world, which gets only what no UI covers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/physics/collider_2d_shapes.h"
#include "engine/physics/physics_2d_raycaster.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_group_tween.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_image.h"

namespace {
using namespace Engine;
using glm::vec2;

// A 200 x 200 screen; the camera shows 20 pixels per world unit with the origin at (100, 100).
class UIPointerTest : public ::testing::Test {
protected:
    // Input and Screen hold static state that outlives a fixture, so both are set afresh before
    // any object is made. The stretched rectangle lets the canvas fill the screen, and its
    // raycaster is what lets the event system find the panels below it.
    void SetUp() override {
        Input::Reset();
        Screen::Set(200, 200);
        GameObject::Create("events").AddComponent<EventSystem>();
        canvas = &GameObject::Create("canvas");
        canvas->AddComponent<RectTransform>().Stretch();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasRaycaster>();
    }
    // Puts the shared state back for the tests that follow: touches are dropped and the screen
    // returns to 540 x 960. The runtime is still alive here, since members are destroyed after
    // TearDown.
    void TearDown() override {
        Input::Reset();
        Screen::Set(540, 960);
    }

    // A rectangle in screen pixels under the canvas.
    GameObject& Panel(const std::string& name, vec2 min, vec2 size, Transform* parent = nullptr) {
        GameObject& go =
            GameObject::Create(name, parent != nullptr ? parent : &canvas->GetTransform());
        auto& rt = go.AddComponent<RectTransform>();
        // Anchors and pivot meet in the parent's zero corner, so the position is an offset from
        // that corner and SizeDelta is the whole size. A min of (50, 90) with a size of (100, 20)
        // spans x 50..150 and y 90..110.
        rt.AnchorMin = rt.AnchorMax = rt.Pivot = {0.0f, 0.0f};
        rt.AnchoredPosition = min;
        rt.SizeDelta = size;
        // The image is what a canvas raycast hits; switching off its RaycastTarget lets the
        // pointer through.
        go.AddComponent<UIImage>();
        return go;
    }
    // Each press that reaches the object appends its name to pressed, so the vector tells who got
    // the pointer and in what order. The callback keeps its own copy of the name.
    void Listen(GameObject& go) {
        go.AddComponent<PointerEventDispatcher>().AddEntry(
            PointerEventKind::PointerDown,
            [this, name = go.Name()](BaseEventData&) { pressed.push_back(name); });
    }
    // Runs one whole frame. The feed must come between BeginFrame and Step, so that its touches
    // belong to the frame being stepped.
    void Frame(const std::function<void()>& feed = {}) {
        Input::BeginFrame();
        if (feed) {
            feed();
        }
        runtime.Step();
    }
    // Press and release take a frame each, so the press is handled while the touch is still down,
    // and no touch is held when Tap returns.
    void Tap(vec2 p) {
        Frame([p] { Input::FeedTouchDown(1, p); });
        Frame([p] { Input::FeedTouchUp(1, p); });
    }

    // Constructed with the fixture, so a run exists before SetUp creates the first object.
    Runtime runtime;
    GameObject* canvas = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(UIPointerTest, ASliderTakesItsValueFromWhereItIsPressedAndDragged) {
    // The slider spans x 50..150, so a pointer at x stands for (x - 50) / 100: 75 gives 0.25 and
    // 140 gives 0.9.
    GameObject& go = Panel("slider", {50.0f, 90.0f}, {100.0f, 20.0f});
    Slider& slider = go.AddComponent<Slider>();
    std::vector<float> values;
    // Subscribing delivers the current value at once, which is the leading 0 in the list checked
    // below.
    Subscription sub = slider.Value().Subscribe([&](float v) { values.push_back(v); });

    Frame([] { Input::FeedTouchDown(1, {75.0f, 100.0f}); });
    EXPECT_FLOAT_EQ(slider.Value().Value(), 0.25f);
    Frame([] { Input::FeedTouchMove(1, {140.0f, 100.0f}); });
    EXPECT_FLOAT_EQ(slider.Value().Value(), 0.9f);
    // The drag keeps the slider past its ends and off its rectangle, clamped.
    Frame([] { Input::FeedTouchMove(1, {190.0f, 150.0f}); });
    // Unclamped, x 190 would give 1.4, and x 10 in the next step -0.4.
    EXPECT_FLOAT_EQ(slider.Value().Value(), 1.0f);
    Frame([] { Input::FeedTouchMove(1, {10.0f, 150.0f}); });
    EXPECT_FLOAT_EQ(slider.Value().Value(), 0.0f);
    // The release is where the last move ended, so the value stays 0 and the subscriber hears
    // nothing more.
    Frame([] { Input::FeedTouchUp(1, {10.0f, 150.0f}); });
    EXPECT_EQ(values, (std::vector<float>{0.0f, 0.25f, 0.9f, 1.0f, 0.0f}));

    // Values set from code are clamped to 0..1 just as dragged ones are.
    slider.SetValue(1.5f);
    EXPECT_EQ(slider.Value().Value(), 1.0f);
    slider.SetValue(-0.5f);
    EXPECT_EQ(slider.Value().Value(), 0.0f);
}

TEST_F(UIPointerTest, ASliderThatIsNotInteractableHereOrAboveIgnoresThePointer) {
    GameObject& group = GameObject::Create("group", &canvas->GetTransform());
    group.AddComponent<RectTransform>().Stretch();
    CanvasGroup& cg = group.AddComponent<CanvasGroup>();
    GameObject& go = Panel("slider", {50.0f, 90.0f}, {100.0f, 20.0f}, &group.GetTransform());
    Slider& slider = go.AddComponent<Slider>();
    // The start value differs from the 0.1 a tap at x 60 would set, so a tap that got through
    // would show.
    slider.SetValue(0.5f);

    slider.Interactable = false;
    Tap({60.0f, 100.0f});
    EXPECT_EQ(slider.Value().Value(), 0.5f);
    slider.Interactable = true;
    // The slider's own flag is on again, so now the group above it alone must hold the tap back.
    cg.Interactable = false;
    Tap({60.0f, 100.0f});
    EXPECT_EQ(slider.Value().Value(), 0.5f);
    cg.Interactable = true;
    // The same tap works once both flags are on, which proves the earlier ones were aimed at the
    // slider and were refused.
    Tap({60.0f, 100.0f});
    EXPECT_FLOAT_EQ(slider.Value().Value(), 0.1f);
}

// A button keeps the groups it found above it between frames: every change of a group, and of
// where the button stands, must show in what it answers next.
TEST_F(UIPointerTest, AButtonAnswersForTheGroupsAboveItAsTheyAreNow) {
    // Handles to one case's objects, so that each change can reach any part of the tree.
    struct Tree {
        GameObject& outer;
        CanvasGroup& group;
        GameObject& inner;
        Button& button;
        GameObject& closed;  // a group that is not interactable, elsewhere
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        bool interactable;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Tree&) {}, true},
        {"the outer group closed", [](Tree& t) { t.group.Interactable = false; }, false},
        {"the outer group closed and disabled",
         [](Tree& t) {
             t.group.Interactable = false;
             // A disabled group has no say, so its closed flag no longer reaches the button.
             t.group.SetEnabled(false);
         },
         true},
        {"the closed outer group destroyed",
         [](Tree& t) {
             t.group.Interactable = false;
             // The answer is checked right after this call, before a frame runs, so the group must
             // stop counting at once.
             Object::Destroy(&t.group);
         },
         true},
        {"a closed group added to the parent",
         [](Tree& t) { t.inner.AddComponent<CanvasGroup>().Interactable = false; }, false},
        {"moved under a closed group",
         [](Tree& t) { t.button.GetTransform().SetParent(&t.closed.GetTransform(), false); },
         false},
        {"moved out from under a closed group",
         [](Tree& t) {
             t.group.Interactable = false;
             // With a null parent the button has no group above it, although the group it left is
             // still closed.
             t.button.GetTransform().SetParent(nullptr, false);
         },
         true},
    };
    // Each case builds its own tree, so one change can't leak into the next.
    for (const Case& c : cases) {
        GameObject& outer = Panel("outer", {0.0f, 0.0f}, {200.0f, 200.0f});
        CanvasGroup& group = outer.AddComponent<CanvasGroup>();
        GameObject& inner = Panel("inner", {0.0f, 0.0f}, {100.0f, 100.0f}, &outer.GetTransform());
        GameObject& buttonObject =
            Panel("button", {10.0f, 10.0f}, {50.0f, 20.0f}, &inner.GetTransform());
        Button& button = buttonObject.AddComponent<Button>();
        GameObject& closed = Panel("closed", {300.0f, 0.0f}, {100.0f, 100.0f});
        closed.AddComponent<CanvasGroup>().Interactable = false;
        Tree tree{outer, group, inner, button, closed};
        // The frame and the question after it let the button find its groups before the change;
        // without them there would be nothing kept that could go stale.
        Frame();
        EXPECT_TRUE(button.IsInteractable()) << c.name << ", before";
        c.change(tree);
        // Asked twice, at once and after a frame, so an answer that is late or that slips back
        // would be caught.
        EXPECT_EQ(button.IsInteractable(), c.interactable) << c.name;
        Frame();
        EXPECT_EQ(button.IsInteractable(), c.interactable) << c.name << ", a frame later";
        Object::Destroy(&outer);
        Object::Destroy(&closed);
        // One case leaves the button without a parent, where destroying the two trees would miss
        // it.
        Object::Destroy(&buttonObject);
        Frame();
    }
}

TEST_F(UIPointerTest, TheAlphaTweenMovesLinearlyAndEndsExactlyWithOneCompletion) {
    GameObject& go = Panel("fading", {0.0f, 0.0f}, {10.0f, 10.0f});
    CanvasGroup& cg = go.AddComponent<CanvasGroup>();
    int completions = 0;
    // Half a second takes 30 frames of 1/60 s, so after 15 frames the alpha has gone from 1 to
    // 0.5.
    RoutineHandle tween = TweenAlpha(cg, 0.0f, 0.5f, false, [&] { ++completions; });
    runtime.RunFrames(15);
    EXPECT_NEAR(cg.Alpha, 0.5f, 1e-4f);
    EXPECT_TRUE(tween.IsRunning());
    runtime.RunFrames(15);
    // Compared exactly, unlike the halfway value: the last step must land on the target and not on
    // a rounded sum.
    EXPECT_EQ(cg.Alpha, 0.0f);
    EXPECT_EQ(completions, 1);
    // Further frames must not report the completion again.
    runtime.RunFrames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsRunning());
}

TEST_F(UIPointerTest, AnUnscaledTweenRunsWhileGameTimeStandsStill) {
    GameObject& go = Panel("fading", {0.0f, 0.0f}, {10.0f, 10.0f});
    CanvasGroup& scaled = go.AddComponent<CanvasGroup>();
    GameObject& other = Panel("other", {0.0f, 0.0f}, {10.0f, 10.0f});
    CanvasGroup& unscaled = other.AddComponent<CanvasGroup>();
    // Both start at 0, away from their target of 1, so standing still and moving can be told
    // apart.
    scaled.Alpha = unscaled.Alpha = 0.0f;
    Time::SetTimeScale(0.0);
    RoutineHandle a = TweenAlpha(scaled, 1.0f, 1.0f);
    RoutineHandle b = TweenAlpha(unscaled, 1.0f, 1.0f, true);
    runtime.RunFrames(30);
    // The time scale is static, so it goes back to 1 before the results are judged.
    Time::SetTimeScale(1.0);
    EXPECT_EQ(scaled.Alpha, 0.0f);
    EXPECT_NEAR(unscaled.Alpha, 0.5f, 1e-4f);
}

TEST_F(UIPointerTest, AStoppedOrDestroyedTweenLeavesTheAlphaAndNeverCompletes) {
    GameObject& go = Panel("fading", {0.0f, 0.0f}, {10.0f, 10.0f});
    CanvasGroup& cg = go.AddComponent<CanvasGroup>();
    int completions = 0;
    RoutineHandle tween = TweenAlpha(cg, 0.0f, 1.0f, false, [&] { ++completions; });
    runtime.RunFrames(30);
    tween.Stop();
    // Another 60 frames would have carried the tween to 0, had Stop not held it at 0.5.
    runtime.RunFrames(60);
    EXPECT_NEAR(cg.Alpha, 0.5f, 1e-4f);

    RoutineHandle second = TweenAlpha(cg, 1.0f, 1.0f, false, [&] { ++completions; });
    runtime.RunFrames(10);
    Object::Destroy(&go);
    // With 10 frames already run, 90 more outlast the one-second tween; its completion would have
    // come by now if destroying the object had not ended it.
    runtime.RunFrames(90);
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(completions, 0);
}

// A world object under a UI panel: the circle at the world origin spans pixels 60..140; the
// panel covers the left half of the screen.
class UIOverWorldTest : public UIPointerTest {
protected:
    // The base comes first, since Panel needs its canvas. An orthographic size of 5 is half the
    // view height, so 10 units fill 200 pixels, and a radius of 2 around the centre reaches 40
    // pixels each way.
    void SetUp() override {
        UIPointerTest::SetUp();
        GameObject& cam = GameObject::Create("camera");
        cam.GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
        cam.AddComponent<Camera>().SetOrthographicSize(5.0f);
        cam.AddComponent<Physics2DRaycaster>();
        world = &GameObject::Create("building");
        world->AddComponent<CircleCollider2D>().SetRadius(2.0f);
        Listen(*world);
        panel = &Panel("panel", {0.0f, 0.0f}, {100.0f, 200.0f});
        group = &panel->AddComponent<CanvasGroup>();
        Listen(*panel);
    }
    // Back to a visible, blocking panel.
    void Restore() {
        panel->GetComponent<UIImage>()->RaycastTarget = true;
        group->BlocksRaycasts = true;
        canvas->GetComponent<Canvas>()->SetEnabled(true);
        panel->SetActive(true);
    }
    GameObject* world = nullptr;
    GameObject* panel = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(UIOverWorldTest, TheUITakesThePointerAndTheWorldGetsOnlyWhatNoUICovers) {
    struct Case {
        const char* What;
        std::function<void()> Arrange;
        vec2 At;
        std::vector<std::string> Pressed;
    };
    // At (90, 100) the pointer is inside the panel and 10 pixels from the circle's centre. (120,
    // 100) is past the panel's edge at x 100, while (20, 20) and (180, 20) are about 113 pixels
    // from the centre, well outside its 40.
    const Case cases[] = {
        {"both under the pointer", [] {}, {90.0f, 100.0f}, {"panel"}},
        {"only the world", [] {}, {120.0f, 100.0f}, {"building"}},
        {"only the panel", [] {}, {20.0f, 20.0f}, {"panel"}},
        {"neither", [] {}, {180.0f, 20.0f}, {}},
        {"a panel that is no pointer target",
         [this] { panel->GetComponent<UIImage>()->RaycastTarget = false; },
         {90.0f, 100.0f},
         {"building"}},
        {"a panel under a group that lets the pointer through",
         [this] { group->BlocksRaycasts = false; },
         {90.0f, 100.0f},
         {"building"}},
        {"a switched-off canvas",
         [this] { canvas->GetComponent<Canvas>()->SetEnabled(false); },
         {90.0f, 100.0f},
         {"building"}},
        {"a hidden panel", [this] { panel->SetActive(false); }, {90.0f, 100.0f}, {"building"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Restore();
        c.Arrange();
        pressed.clear();
        Tap(c.At);
        // Comparing the whole list also catches a press that reached both objects or came twice.
        EXPECT_EQ(pressed, c.Pressed);
    }
}

TEST_F(UIOverWorldTest, AUIElementWithoutAHandlerStillShieldsTheWorld) {
    // The blocker's hit is the best one; its handler search finds nothing and the press ends.
    Panel("blocker", {100.0f, 0.0f}, {100.0f, 200.0f});
    // This point lies on the building and on the blocker, but not on the fixture's panel, so a
    // silent press must be the blocker's doing.
    Tap({120.0f, 100.0f});
    EXPECT_TRUE(pressed.empty());
    std::vector<RaycastResult> hits;
    EventSystem::Current()->RaycastAll({120.0f, 100.0f}, hits);
    ASSERT_EQ(hits.size(), 2u);  // both are found, the UI first
    EXPECT_EQ(hits[0].Object->Name(), "blocker");
    EXPECT_EQ(hits[1].Object->Name(), "building");
}

}  // namespace
