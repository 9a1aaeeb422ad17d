// Timed routines on the simulated clock; the subscription-bag pool.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/tasks/routine.h"
#include "framework/core/extensions/layer_mask_extensions.h"
#include "framework/utilities/cor_col.h"
#include "framework/utilities/disposables_pool.h"

namespace {
using namespace Engine;
using Brimlet::Utilities::CorCol;
using Brimlet::Utilities::DisposablesPool;
using Brimlet::Utilities::TimeScaleType;

// Runs CorCol's timed routines on the simulated clock and checks the values, calls and frame
// counts that result. A routine is started on a Host behaviour, frames are then stepped, and
// lambdas collect what it reports. The last two tests need no routines: one takes subscription
// bags from a DisposablesPool and returns them, the other checks how layer numbers map to mask
// bits.
struct Host : Behaviour {};

struct CorColTest : ::testing::Test {
    Runtime runtime;
    Host& host = GameObject::Create("host").AddComponent<Host>();
};

TEST_F(CorColTest, LerpReportsProgressPerFrameThenExactlyOneAndCompletes) {
    std::vector<float> reports;
    int completions = 0;
    runtime.Step();  // a frame has passed, so the first step sees a 1/60 s delta
    StartRoutine(host, CorCol::LerpValue01(
                           0.3f, [&](float v) { reports.push_back(v); }, [&] { ++completions; }));
    runtime.RunFrames(30);
    ASSERT_GE(reports.size(), 3u);
    // 0.3 s is 18 frames of 1/60 s, so each step moves the progress by 1/18.
    EXPECT_NEAR(reports[0], 1.0f / 18.0f, 1e-4);
    EXPECT_NEAR(reports[1], 2.0f / 18.0f, 1e-4);
    EXPECT_EQ(reports.back(), 1.0f);
    EXPECT_EQ(completions, 1);
    // Every report but the last is t itself: it may reach or pass 1 before the final 1.
    EXPECT_GE(reports[reports.size() - 2], 1.0f - 1e-4f);
    // Eighteen steps bring t to about 1, and the closing report of exactly 1 makes nineteen.
    EXPECT_EQ(reports.size(), 19u);
}

TEST_F(CorColTest, CurveVariantsReportTheCurveAndZeroDurationFinishesAtOnce) {
    const AnimationCurve doubled = AnimationCurve::LinearRamp(0, 0, 1, 2);
    std::vector<float> reports;
    bool completed = false;
    runtime.Step();
    StartRoutine(host, CorCol::LerpValue01(
                           0.5f, doubled, [&](float v) { reports.push_back(v); },
                           [&] { completed = true; }));
    runtime.RunFrames(40);
    // 0.5 s is 30 frames, so the first t is 1/30, which the curve doubles to 2/30.
    EXPECT_NEAR(reports[0], 2.0f / 30.0f, 1e-4);
    EXPECT_EQ(reports.back(), 1.0f);  // the final report is 1, not the curve's value
    EXPECT_TRUE(completed);

    reports.clear();
    completed = false;
    StartRoutine(host, CorCol::LerpValue01(
                           0.0f, doubled, TimeScaleType::NORMAL,
                           [&](float v) { reports.push_back(v); }, [&] { completed = true; }));
    // No frame has run since StartRoutine, so the first step happens inside that call. It reports
    // the curve's end value, 2, and the completion callback has not been called at this point.
    EXPECT_EQ(reports, (std::vector<float>{2.0f}));
    EXPECT_FALSE(completed);
}

TEST_F(CorColTest, ANonPositiveDurationCompletesAtOnceInsteadOfDividingByZero) {
    Time::SetTimeScale(0.0);  // a zero step too: 0/0 would never reach 1
    std::vector<float> reports;
    int completions = 0;
    int actions = 0;
    StartRoutine(host, CorCol::LerpValue01(
                           0.0f, [&](float v) { reports.push_back(v); }, [&] { ++completions; }));
    StartRoutine(host, CorCol::DelayAction(-1.0f, [&] { ++actions; }));
    // The extra frames give a routine that failed to end the chance to report again, so the exact
    // counts below also show that it stopped.
    runtime.RunFrames(3);
    EXPECT_EQ(reports, (std::vector<float>{1.0f}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(actions, 1);
}

TEST_F(CorColTest, DelaysCountInTheirTimeBase) {
    // Half a second is 30 frames of 1/60 s. At scale 0.5 the NORMAL clock gains only 1/120 s a
    // frame and needs 60, while UNSCALED ignores the scale and still takes 30. The upper bounds
    // allow one frame more.
    const struct {
        TimeScaleType Type;
        double Scale;
        int MaxFrames;  // it must be done by then
        int MinFrames;  // and not before
    } cases[] = {
        {TimeScaleType::NORMAL, 1.0, 31, 30},
        {TimeScaleType::NORMAL, 0.5, 61, 60},
        {TimeScaleType::UNSCALED, 0.5, 31, 30},
        {TimeScaleType::FIXED, 1.0, 31, 29},
    };
    for (const auto& c : cases) {
        Runtime fresh;
        Host& h = GameObject::Create("h").AddComponent<Host>();
        fresh.Step();
        Time::SetTimeScale(c.Scale);
        RoutineHandle handle = StartRoutine(h, CorCol::Delay(0.5f, c.Type));
        int frames = 0;
        // The cap of 200 turns a delay that never ends into a failed upper bound instead of a
        // hanging test.
        while (handle.IsRunning() && frames < 200) {
            fresh.Step();
            ++frames;
        }
        EXPECT_LE(frames, c.MaxFrames) << static_cast<int>(c.Type) << " scale " << c.Scale;
        EXPECT_GE(frames, c.MinFrames) << static_cast<int>(c.Type) << " scale " << c.Scale;
    }
}

TEST_F(CorColTest, DelayActionCallsTheActionOnce) {
    int calls = 0;
    runtime.Step();
    StartRoutine(host, CorCol::DelayAction(0.1f, [&] { ++calls; }));
    // 0.1 s is six frames, so five are too few; the ten that follow also show that the action
    // isn't repeated.
    runtime.RunFrames(5);
    EXPECT_EQ(calls, 0);
    runtime.RunFrames(10);
    EXPECT_EQ(calls, 1);
}

TEST(DisposablesPool, GrowsByDoublingAndReturnedBagsAreCleared) {
    DisposablesPool pool(2);
    int disposed = 0;
    auto& a = pool.GetDisposable();
    auto& b = pool.GetDisposable();
    EXPECT_EQ(pool.Capacity(), 2);
    auto& c = pool.GetDisposable();  // empty: grows to 4
    EXPECT_EQ(pool.Capacity(), 4);
    // Four bags in total with three handed out leaves one free.
    EXPECT_EQ(pool.FreeCount(), 1u);
    EXPECT_EQ(pool.UsedCount(), 3u);
    b.Add([&] { ++disposed; });
    pool.ReturnDisposable(b);
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(pool.UsedCount(), 2u);
    EXPECT_EQ(pool.FreeCount(), 2u);
    // If a second return listed the bag as free again, two later callers could be given the same
    // one.
    pool.ReturnDisposable(b);  // twice: nothing more
    EXPECT_EQ(pool.FreeCount(), 2u);
    pool.ReturnDisposable(c);
    pool.ReturnDisposable(a);
    EXPECT_EQ(pool.UsedCount(), 0u);
    EXPECT_EQ(pool.FreeCount(), 4u);
    auto& again = pool.GetDisposable();
    again.Add([&] { ++disposed; });  // a returned bag is usable again
    pool.ReturnDisposable(again);
    // Two and not three: the action added to b ran on its return and isn't run again.
    EXPECT_EQ(disposed, 2);
}

TEST(LayerMask, LayersWrapAtThirtyTwo) {
    using Brimlet::Core::Extensions::LayerMaskExtensions;
    // Layer 33 wraps to 33 - 32 = 1, the bit set in 0b10. Layer 32 wraps to 0, which is clear
    // there.
    EXPECT_TRUE(LayerMaskExtensions::Contains(0b10u, 33));
    EXPECT_FALSE(LayerMaskExtensions::Contains(0b10u, 32));
    EXPECT_TRUE(LayerMaskExtensions::Contains(1u << 31, 31));
    EXPECT_FALSE(LayerMaskExtensions::Contains(0u, 0));
}

}  // namespace
