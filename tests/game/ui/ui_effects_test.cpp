// The ready-made animations, the screen transitions through the UI manager, and the safe area.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/storage/assets.h"
#include "engine/ui/safe_area.h"
#include "game/configs/curves_config.h"
#include "game/ui/ui_animations.h"
#include "game/ui/ui_safe_area.h"
#include "game/ui/ui_transitions.h"
#include "tests/framework/core/ui/ui_test_support.h"

namespace {
using namespace Engine;
using namespace Veltra::UI;
using namespace Veltra::UI::Testing;
using Brimlet::Core::UI::UIEntity;
using Brimlet::Core::UI::UIEntityData;
using Brimlet::Core::UI::UIPanel;
using Brimlet::Core::UI::Manager::UIManager;
using Brimlet::Core::UI::Manager::UIManagerSettings;
using Strings = std::vector<std::string>;

// Drives a small UI frame by frame and checks window changes made through transitions, then single
// animations, then the safe area. The first fixture registers windows, panels and transitions as
// templates. Its tests mostly call Build(), start a transition task, run frames, call Finish on
// the task and then look at the end state. The animation fixture needs no manager: it calls
// BeforeStart and then Play on one object. Frame counts stand for time at 60 frames a second.
struct EffectsTest : UIFixture {
    EffectsTest() {
        Screen::Set(1080, 1920);
        // A brings both panels and B only the first, so a change from A to B has one panel that
        // must stay and one that must go.
        RegisterEntityTemplate<UIWA>("A", [](GameObject&, UIWA& a) {
            a.AddAccompanyingPanel<UIPDependent>();
            a.AddAccompanyingPanel<UIPOtherDependent>();
        });
        RegisterEntityTemplate<UIWB>(
            "B", [](GameObject&, UIWB& b) { b.AddAccompanyingPanel<UIPDependent>(); });
        RegisterEntityTemplate<UIPDependent>("P");
        RegisterEntityTemplate<UIPOtherDependent>("Q");
        // The lambda captures the fixture and reads both fade values when an instance is built,
        // not at registration, so a test has to set them before it calls Build().
        Templates::Register("CrossFade", [this](GameObject& go) {
            AddEntityParts(go);
            auto& t = go.AddComponent<UITCrossFade>();
            t.ClosingWindowFadeEnd = fadeEnd;
            t.OpeningWindowFadeStart = fadeStart;
            // A stretched child image with a clear tint: it covers the whole canvas without hiding
            // the windows that are fading.
            GameObject& blocker = GameObject::Create("Blocker", &go.GetTransform());
            blocker.AddComponent<RectTransform>().Stretch();
            blocker.AddComponent<UIImage>().Tint = Color::Clear();
        });
        Templates::Register("Effect", [](GameObject& go) {
            AddEntityParts(go);
            auto& image = go.AddComponent<UIImage>();
            // The effect drives the image on its own object, which is why a test can read the fill
            // straight from the transition's UIImage.
            go.AddComponent<UITTransitionEffect>().TransitionEffect = &image;
        });
        Templates::Register("Ring", [](GameObject& go) {
            AddEntityParts(go);
            auto& t = go.AddComponent<UITImageWithEmptyCenter>();
            GameObject& ring = GameObject::Create("Ring", &go.GetTransform());
            t.ScaledRT = &ring.AddComponent<RectTransform>();
            GameObject& cover = GameObject::Create("Cover", &go.GetTransform());
            cover.AddComponent<RectTransform>().Stretch();
            cover.AddComponent<UIImage>();
            // The component is given this object by pointer, while the test looks it up by the
            // name "Cover", so the two have to stay in step.
            t.FilledO = &cover;
        });
    }

    // Both values are fractions of the transition's length. With 1 and 0 the two fades run over
    // the same time; with 0.5 and 0.5 the closing fade takes the first half and the opening fade
    // the second.
    float fadeEnd = 1.0f;
    float fadeStart = 0.0f;

    // Leaves A shown with its panels and the journal empty, so what a test later reads there comes
    // from its own transition. Templates and fade values must be in place before the call.
    UIManager& Build() {
        UIManagerSettings settings;
        settings.Config =
            Config({{"A", true}, {"B", true}, {"P", true}, {"Q", true}},
                   {{"CrossFade", "CrossFade"}, {"Effect", "Effect"}, {"Ring", "Ring"}});
        settings.StartFaded = false;
        UIManager& m = BuildManager(settings);
        runtime.Step();
        Task<> a = m.ShowWindow<UIWA>();
        runtime.Step();
        Finish(a);
        Journal().clear();
        return m;
    }
    float AlphaOf(UIEntity& e) { return e.CG()->Alpha; }
};

// Both fades span the same second here, so at frame 30 the closing window, its own panel and the
// opening window all stand near 0.5.
TEST_F(EffectsTest, CrossFadeWithDefaultsOpensAtOnceAndClosesAtTheEnd) {
    UIManager& m = Build();
    auto& a = Resolve<UIWA>();
    auto& b = Resolve<UIWB>();
    auto& p = Resolve<UIPDependent>();
    auto& q = Resolve<UIPOtherDependent>();
    Task<> t = m.ShowWindowWithTransition<UIWB>("CrossFade");
    EXPECT_EQ(m.CurrentWindow().Value().Get(), &b);  // opened at time 0
    auto* transition = m.FindTransition("CrossFade");
    EXPECT_TRUE(transition->GetGameObject().GetComponent<Canvas>()->Enabled());
    runtime.RunFrames(30);
    EXPECT_NEAR(AlphaOf(a), 0.5f, 0.05f);
    EXPECT_NEAR(AlphaOf(q), 0.5f, 0.05f);
    EXPECT_NEAR(AlphaOf(b), 0.5f, 0.05f);
    EXPECT_EQ(AlphaOf(p), 1.0f);  // brought by both windows: untouched
    // Halfway through, only B has reported: A is still open while it fades and gets its hide calls
    // when the fade is over.
    EXPECT_EQ(Journal(), (Strings{"B.OnShowBegin", "B.OnShowEnd"}));
    // 30 + 32 makes 62 frames, two more than the one second of the transition, so the last step is
    // sure to be applied.
    runtime.RunFrames(32);
    Finish(t);
    // Closed when the fade-out ended, without hide animations; restored for the next show.
    EXPECT_EQ(Journal(), (Strings{"B.OnShowBegin", "B.OnShowEnd", "A.OnHideBegin", "A.OnHideEnd",
                                  "Q.OnHideBegin", "Q.OnHideEnd"}));
    EXPECT_EQ(AlphaOf(a), 1.0f);
    EXPECT_EQ(AlphaOf(b), 1.0f);
    // The second panel left with A; the first stays because B brings it too.
    EXPECT_EQ(m.ShowedPanels(), (std::vector<UIPanel*>{&p}));
    EXPECT_FALSE(transition->GetGameObject().GetComponent<Canvas>()->Enabled());
}

// The run falls into three parts of about 30 frames each: A fades out, the 0.5 s task runs, B
// fades in.
TEST_F(EffectsTest, CrossFadeRunsTheTaskBetweenItsHalves) {
    fadeEnd = 0.5f;
    fadeStart = 0.5f;
    UIManager& m = Build();
    // If the task never ran, -1 minus the start frame would be negative and fail the check for
    // about 30 frames.
    int64_t taskFrame = -1;
    Task<> t = m.ShowWindowWithTransition<UIWB>("CrossFade", [&]() -> Task<> {
        taskFrame = Time::FrameCount();
        co_await Delay(0.5);
    });
    const int64_t start = Time::FrameCount();
    // The first half is 30 frames; one more lets the task begin.
    runtime.RunFrames(31);
    EXPECT_NEAR(static_cast<double>(taskFrame - start), 30.0, 2.0);
    // The old window is already closed while the task runs, so nothing of it is left on screen
    // between the halves.
    EXPECT_FALSE(Resolve<UIWA>().GetGameObject().GetComponent<Canvas>()->Enabled());
    EXPECT_NE(m.CurrentWindow().Value().Get(), &Resolve<UIWB>());  // the task is running
    runtime.RunFrames(31);
    EXPECT_EQ(m.CurrentWindow().Value().Get(), &Resolve<UIWB>());
    runtime.RunFrames(32);
    Finish(t);
    EXPECT_EQ(AlphaOf(Resolve<UIWB>()), 1.0f);
}

// The screen stays covered for the task's length but for no less than 0.2 s. An empty task gives
// max(0, 0.2), or 12 frames, and a task of one second gives 60; the tolerance of 0.05 s is three
// frames.
TEST_F(EffectsTest, EffectTransitionCoversTheScreenAsLongAsTheTaskRuns) {
    UIManager& m = Build();
    auto* effect = m.FindTransition("Effect")->GetGameObject().GetComponent<UIImage>();
    for (double taskSeconds : {0.0, 1.0}) {
        int covered = 0;
        bool switched = false;
        Task<> t = m.ShowWindowWithTransition<UIWB>("Effect", [&, taskSeconds]() -> Task<> {
            // Read as the task starts, so it tells whether the windows had changed by then and not
            // merely by the end.
            switched = m.CurrentWindow().Value().Get() == &Resolve<UIWB>();
            co_await Delay(taskSeconds);
        });
        // The second condition ends the loop if the image stays full for 600 frames.
        while (!t.IsCompleted() && covered < 600) {
            runtime.Step();
            // Counts only frames with the image completely filled; those in which it is still
            // filling or emptying add nothing.
            covered += effect->FillAmount == 1.0f ? 1 : 0;
        }
        Finish(t);
        EXPECT_TRUE(switched) << taskSeconds;  // the windows changed while covered
        EXPECT_NEAR(covered / 60.0, std::max(taskSeconds, 0.2), 0.05) << taskSeconds;
        EXPECT_EQ(effect->FillAmount, 0.0f);
        // Goes back to A so that the next pass also starts from A. Otherwise B would be current
        // already and the switched flag would prove nothing.
        Task<> back = m.ShowWindow<UIWA>(false);
        runtime.Step();
        Finish(back);
    }
}

TEST_F(EffectsTest, EmptyCenterImageSwitchesBehindASolidCover) {
    UIManager& m = Build();
    auto* ring = m.FindTransition("Ring");
    // Find gives null for a child that is not there, so the result is tested before use and the
    // assertion below ends the test cleanly.
    GameObject* cover = ring->GetTransform().Find("Cover") != nullptr
                            ? &ring->GetTransform().Find("Cover")->GetGameObject()
                            : nullptr;
    ASSERT_NE(cover, nullptr);
    // Sampled inside the task, because the cover is inactive again once the transition is over.
    bool coveredDuringTask = false;
    Task<> t = m.ShowWindowWithTransition<UIWB>("Ring", [&]() -> Task<> {
        coveredDuringTask = cover->ActiveSelf();
        co_return;
    });
    runtime.RunFrames(60);
    Finish(t);
    EXPECT_TRUE(coveredDuringTask);
    EXPECT_FALSE(cover->ActiveSelf());
    EXPECT_EQ(m.CurrentWindow().Value().Get(), &Resolve<UIWB>());
}

// Quiet overrides nothing of the base transition, so it never tells the manager to open or close.
// The task still completes, and A remains the current window.
TEST_F(EffectsTest, TransitionThatNeverSignalsChangesNoWindow) {
    Templates::Register("Plain", [](GameObject& go) {
        AddEntityParts(go);
        struct Quiet final : Brimlet::Core::UI::UITransition {};
        go.AddComponent<Quiet>();
    });
    UIManagerSettings settings;
    settings.Config = Config({{"A", true}, {"B", true}}, {{"Plain", "Plain"}});
    UIManager& m = BuildManager(settings);
    runtime.Step();
    Finish(m.ShowWindow<UIWA>());
    Task<> t = m.ShowWindowWithTransition<UIWB>("Plain");
    Finish(t);
    EXPECT_EQ(m.CurrentWindow().Value().Get(), &Resolve<UIWA>());
}

// Members are initialised in the order they are declared, so the runtime has to stay first: the
// object and its components are created while it exists.
struct AnimationsTest : ::testing::Test {
    Runtime runtime;
    GameObject& go = GameObject::Create("Target");
    CanvasGroup& group = go.AddComponent<CanvasGroup>();
    RectTransform& rt = go.AddComponent<RectTransform>();
    AnimationsTest() { Screen::Set(1080, 1920); }
    // Forwards to the other fixture's check, since this one does not derive from it.
    static void Finish(Task<>& task) { UIFixture::Finish(task); }
};

TEST_F(AnimationsTest, SlideFromBottomStartsAScreenBelowAndEndsInPlace) {
    auto& slide = go.AddComponent<UIAMoveOut>();
    slide.TargetRT = &rt;
    rt.Stretch();
    slide.BeforeStart();
    // A stretched rect rests with both offsets at zero. Moving both by the screen height of 1920
    // shifts it down whole without changing its size.
    EXPECT_EQ(rt.OffsetMin(), glm::vec2(0.0f, -1920.0f));
    EXPECT_EQ(rt.OffsetMax(), glm::vec2(0.0f, -1920.0f));
    Task<> play = slide.Play({});
    runtime.RunFrames(30);
    Finish(play);
    EXPECT_EQ(rt.OffsetMin(), glm::vec2(0.0f));
    EXPECT_EQ(rt.OffsetMax(), glm::vec2(0.0f));

    // The same component now plays the other way: it starts in place and leaves by the left edge,
    // one screen width of 1080 away.
    slide.HideVariant = true;
    slide.To = UIAMoveOut::ScreenSide::Left;
    slide.BeforeStart();
    Task<> out = slide.Play({});
    runtime.RunFrames(30);
    Finish(out);
    EXPECT_EQ(rt.OffsetMin(), glm::vec2(-1080.0f, 0.0f));
    // The hide left the rect off screen; the reset brings it back to where it rested before.
    slide.ResetDefaultState();
    EXPECT_EQ(rt.OffsetMax(), glm::vec2(0.0f));
    EXPECT_THROW(UIAMoveOut::EdgeOffset(static_cast<UIAMoveOut::ScreenSide>(7)), std::out_of_range);
}

TEST_F(AnimationsTest, AnimationsRunInRealTimeAndEndExactly) {
    // An easing curve that stops at half way: the last value must still be the end value, not
    // the curve's value at the end.
    auto curves = std::make_shared<Veltra::Configs::CurvesConfig>();
    curves->CurvePresets.InsertOrAssign(Veltra::Configs::CurveType::EaseInOut,
                                        AnimationCurve::LinearRamp(0.0f, 0.0f, 1.0f, 0.5f));
    Assets::Clear();  // a curve set left by an earlier test in this process would be found first
    Assets::Add(curves);
    // With scaled time stopped, progress from here on can only come from unscaled time.
    Time::SetTimeScale(0.0);
    runtime.Step();  // a frame's real duration for the first step
    auto& scale = go.AddComponent<UIAScale>();
    scale.ScaleTarget = &rt;
    scale.BeforeStart();
    Task<> s = scale.Play({});
    auto& fade = go.AddComponent<UIAFade>();
    fade.Target = &group;
    fade.BeforeStart();
    Task<> f = fade.Play({});
    // The first frame's step, in real time, through the curve.
    const float p = static_cast<float>(Time::UnscaledDeltaTime()) / scale.Duration;
    // With p at zero the two checks below would compare start values with themselves and show
    // nothing.
    EXPECT_GT(p, 0.0f);
    // The ramp's value is half its input, so at p = 0.1 the scale has gone 0.05 of its way.
    EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().x,
                    scale.StartScale + (scale.EndScale - scale.StartScale) * p * 0.5f);
    // The fade does not pass through the curve. As p was worked out from the scale's duration,
    // this holds only while both animations have the same default length.
    EXPECT_FLOAT_EQ(group.Alpha, fade.StartAlpha + (fade.EndAlpha - fade.StartAlpha) * p);
    runtime.RunFrames(25);
    Finish(s);
    Finish(f);
    // Compared exactly: the curve stops at 0.5, so following it alone would leave the scale
    // halfway.
    EXPECT_EQ(go.GetTransform().LocalScale().x, scale.EndScale);
    EXPECT_EQ(group.Alpha, fade.EndAlpha);
    // The scale is set through a static call and not on this fixture, so it is put back for
    // whatever runs next.
    Time::SetTimeScale(1.0);
    Assets::Clear();
}

// Covers the component switched off and its object made inactive, each before Play and ten frames
// into it. The fade lasts a second and about 12 frames are run, so it cannot have ended by running
// its course.
TEST_F(AnimationsTest, AnimationWhoseBehaviourCannotRunEndsAtItsEndValue) {
    enum class Stop { DisabledBeforePlay, InactiveBeforePlay, DisabledMidway, InactiveMidway };
    for (Stop stop : {Stop::DisabledBeforePlay, Stop::InactiveBeforePlay, Stop::DisabledMidway,
                      Stop::InactiveMidway}) {
        SCOPED_TRACE(static_cast<int>(stop));
        // Each case gets a fresh object, since the one before was left disabled or inactive.
        GameObject& target = GameObject::Create("Faded");
        auto& cg = target.AddComponent<CanvasGroup>();
        auto& fade = target.AddComponent<UIAFade>();
        fade.Target = &cg;
        fade.Duration = 1.0f;
        fade.BeforeStart();
        if (stop == Stop::DisabledBeforePlay) {
            fade.SetEnabled(false);
        } else if (stop == Stop::InactiveBeforePlay) {
            target.SetActive(false);
        }
        Task<> f = fade.Play({});
        runtime.RunFrames(10);
        if (stop == Stop::DisabledMidway) {
            fade.SetEnabled(false);
        } else if (stop == Stop::InactiveMidway) {
            target.SetActive(false);
        }
        // Gives a stop made midway time to be noticed.
        runtime.RunFrames(2);
        ASSERT_TRUE(f.IsCompleted());
        f.Result();
        EXPECT_EQ(cg.Alpha, fade.EndAlpha);
    }
}

// Unlike a disabled behaviour, which jumps to the end value, a cancelled fade leaves the alpha
// where it was.
TEST_F(AnimationsTest, CancelledFadeStaysNearTheMiddle) {
    auto& fade = go.AddComponent<UIAFade>();
    fade.Target = &group;
    fade.Duration = 1.0f;
    CancellationTokenSource cts;
    fade.BeforeStart();
    Task<> f = fade.Play(cts.Token());
    runtime.RunFrames(30);
    cts.Cancel();
    // No frame is run after Cancel, so the task has to be cancelled within that call.
    ASSERT_TRUE(f.IsCanceled());
    const float reached = group.Alpha;
    // Enough frames to finish the fade if something were still driving it.
    runtime.RunFrames(30);
    EXPECT_NEAR(reached, 0.5f, 0.05f);
    EXPECT_EQ(group.Alpha, reached);
}

TEST_F(AnimationsTest, ZeroLengthFadeReachesItsEndOnTheFirstFrame) {
    auto& fade = go.AddComponent<UIAFade>();
    fade.Target = &group;
    fade.Duration = 0.0f;
    fade.BeforeStart();
    Task<> f = fade.Play({});
    // Checked before any frame is run: Play applies its first step before it returns, and with no
    // duration that step is the end value.
    EXPECT_EQ(group.Alpha, 1.0f);
    runtime.RunFrames(2);
    Finish(f);
}

TEST(SafeAreaTest, AnchorsFollowTheSafeAreaOrTheScriptRemovesItself) {
    Runtime runtime;
    LogCapture log;
    Screen::Set(1080, 2340);
    // The vector is x, y, width, height. The lower anchor is 100 / 2340 = 0.0427 and the upper one
    // (100 + 2100) / 2340 = 0.9402; across, the area fills the screen and gives 0 and 1.
    SafeArea::Set(glm::vec4(0.0f, 100.0f, 1080.0f, 2100.0f));
    GameObject& panel = GameObject::Create("Panel");
    // Kept inactive until both components are on it; the anchors are then expected right after
    // activation, with no frame run.
    panel.SetActive(false);
    auto& rt = panel.AddComponent<RectTransform>();
    panel.AddComponent<UISafeArea>();
    panel.SetActive(true);
    EXPECT_NEAR(rt.AnchorMin.y, 0.0427f, 1e-4);
    EXPECT_NEAR(rt.AnchorMax.y, 0.9402f, 1e-4);
    EXPECT_EQ(rt.AnchorMin.x, 0.0f);
    EXPECT_EQ(rt.AnchorMax.x, 1.0f);
    SafeArea::Set(std::nullopt);

    GameObject& bare = GameObject::Create("Bare");
    bare.AddComponent<UISafeArea>();
    runtime.Step();
    // Comparing the whole list shows that the bare object logged once and the panel before it not
    // at all.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (Strings{"<b>[UISafeArea]:</b> Cannot apply safe area - no RectTransform found."}));
}

}  // namespace
