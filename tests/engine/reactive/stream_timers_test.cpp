// Frame and timer streams on the simulated clock (1/60 s a frame): when they fire, time scale,
// disposal, delayed copies, and their place in the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/reactive/timers.h"

namespace {
using namespace Engine;

// The frame fields start at -1, which no frame count in these tests can equal, so -1 reads as "has
// not happened". Firings are counted separately because firedAt keeps just the latest frame and
// would hide a repeat.
struct TimerOutcome {
    int64_t firedAt = -1;  // frame count when it fired
    int64_t completedAt = -1;
    int fired = 0;
};

// Both callbacks write into out, which must outlive the subscription. Each notes the frame on
// which it ran, so equal numbers show that the completion came in the same frame as the value.
Subscription RecordTimer(const Observable<Unit>& timer, TimerOutcome& out) {
    return timer.Subscribe(
        [&out](Unit) {
            ++out.fired;
            out.firedAt = Time::FrameCount();
        },
        [&out] { out.completedAt = Time::FrameCount(); });
}

TEST(StreamTimersTest, TimerFiresOnTheFrameWhereItsTimeIsFirstReached) {
    struct Case {
        double seconds;
        int framesBefore;  // frames run before subscribing
        int64_t framesAfterSubscribing;
    };
    // At 1/60 s a frame, 0.3 s is 18 frames, and 0.31 s is 18.6, which rounds up to 19. A zero
    // delay still waits for the next frame. Frames run beforehand shift the result without
    // changing the wait: subscribing after 7 frames fires on frame 25.
    const Case cases[] = {
        {0.3, 0, 18}, {0.3, 7, 18},  {0.0, 0, 1},   {1.0 / 60.0, 3, 1},
        {0.5, 0, 30}, {1.0, 11, 60}, {0.31, 0, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Timer(" + std::to_string(c.seconds) + ") after " +
                     std::to_string(c.framesBefore) + " frames");
        // A new runtime for each case starts the frame count again from zero.
        Runtime runtime;
        runtime.RunFrames(c.framesBefore);
        TimerOutcome out;
        Subscription s = RecordTimer(Timer(c.seconds), out);
        // The 30 frames beyond the expected one would reveal a late or repeated firing.
        runtime.RunFrames(static_cast<int>(c.framesAfterSubscribing) + 30);
        EXPECT_EQ(out.fired, 1);
        EXPECT_EQ(out.firedAt, c.framesBefore + c.framesAfterSubscribing);
        EXPECT_EQ(out.completedAt, out.firedAt);
    }
}

TEST(StreamTimersTest, TimeScaleGovernsGameTimersOnly) {
    struct Case {
        double scale;
        TimeSource source;
        int64_t expectedFrame;  // -1: not within 120 frames
    };
    // At scale 0.5 a frame adds 1/120 s of game time, so 0.3 s takes 36 frames; at 2.0 it adds
    // 1/30 s and takes 9. Unscaled timers need 18 at either scale, and also at 0, where game
    // timers stand still.
    const Case cases[] = {
        {0.0, TimeSource::Scaled, -1},   {0.0, TimeSource::Unscaled, 18},
        {0.5, TimeSource::Scaled, 36},   {2.0, TimeSource::Scaled, 9},
        {2.0, TimeSource::Unscaled, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) +
                     (c.source == TimeSource::Scaled ? " game time" : " real time"));
        Runtime runtime;
        Time::SetTimeScale(c.scale);
        TimerOutcome out;
        Subscription s = RecordTimer(Timer(0.3, c.source), out);
        runtime.RunFrames(120);
        EXPECT_EQ(out.firedAt, c.expectedFrame);
    }
}

TEST(StreamTimersTest, DisposedTimersNeverRun) {
    Runtime runtime;
    TimerOutcome out;
    Subscription timer = RecordTimer(Timer(0.1), out);
    int frames = 0;
    Subscription every = EveryFrame().Subscribe([&](int64_t) { ++frames; });
    runtime.RunFrames(3);
    // The timer needs 6 frames and is ended after 3. Its completedAt must stay at -1 as well,
    // since disposing a stream does not count as completing it.
    timer.Dispose();
    every.Dispose();
    runtime.RunFrames(30);
    EXPECT_EQ(out.fired, 0);
    EXPECT_EQ(out.completedAt, -1);
    EXPECT_EQ(frames, 3);
}

TEST(StreamTimersTest, EveryFrameDeliversTheFrameCountFromTheNextFrameOn) {
    Runtime runtime;
    runtime.RunFrames(2);
    std::vector<int64_t> frames;
    Subscription s = EveryFrame().Subscribe([&](int64_t f) { frames.push_back(f); });
    // Unlike a value cell, the frame stream delivers nothing while subscribing. Two frames have
    // already run, so its first value is 3.
    EXPECT_TRUE(frames.empty());
    runtime.RunFrames(3);
    EXPECT_EQ(frames, (std::vector<int64_t>{3, 4, 5}));
}

TEST(StreamTimersTest, DisposingFromInsideItsOwnCallbackStopsAtOnce) {
    Runtime runtime;
    SubscriptionBag bag;
    int ticks = 0;
    EveryFrame()
        .Subscribe([&](int64_t) {
            // On the second tick the callback ends its own subscription through the bag. Ten
            // frames are run, so a stream that carried on would count more than 2.
            if (++ticks == 2) {
                bag.Clear();
            }
        })
        .AddTo(bag);
    TimerOutcome out;
    SubscriptionBag timerBag;
    // A timer has its own completion to deal with after its value, so being disposed from inside
    // that value is a separate case. At 0.05 s it fires on the third frame.
    Timer(0.05)
        .Subscribe([&](Unit) {
            ++out.fired;
            timerBag.Clear();
        })
        .AddTo(timerBag);
    runtime.RunFrames(10);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(out.fired, 1);
}

TEST(StreamTimersTest, TakeOfEveryFrameCompletesAndStops) {
    Runtime runtime;
    std::vector<int64_t> frames;
    bool completed = false;
    // Skip drops frame 1 and Take passes frames 2 and 3, then completes. The remaining three of
    // the six frames must add nothing.
    Subscription s = EveryFrame().Skip(1).Take(2).Subscribe([&](int64_t f) { frames.push_back(f); },
                                                            [&] { completed = true; });
    runtime.RunFrames(6);
    EXPECT_EQ(frames, (std::vector<int64_t>{2, 3}));
    EXPECT_TRUE(completed);
}

TEST(StreamTimersTest, TimerStartedInsideAFrameWaitsForALaterFrame) {
    Runtime runtime;
    std::vector<std::pair<int64_t, int64_t>> started;  // (subscribed, fired)
    SubscriptionBag bag;
    EveryFrame()
        .First()
        .Subscribe([&](int64_t now) {
            // Subscribed while frame 1 is being processed. Even with zero delay it must not fire
            // within that frame, so the expected pair is subscribed in 1, fired in 2.
            Timer(0)
                .Subscribe([&, now](Unit) { started.emplace_back(now, Time::FrameCount()); })
                .AddTo(bag);
        })
        .AddTo(bag);
    runtime.RunFrames(4);
    EXPECT_EQ(started, (std::vector<std::pair<int64_t, int64_t>>{{1, 2}}));
}

// Logs the behaviour passes, to place the frame streams among them.
class PassLog : public Behaviour {
public:
    // The log is kept by reference, so the component writes into the same vector as the stream
    // callbacks and the order between them can be read from one list.
    explicit PassLog(std::vector<std::string>& log) : _log(log) {}

protected:
    void Update() override { _log.push_back("Update"); }
    void LateUpdate() override { _log.push_back("LateUpdate"); }

private:
    std::vector<std::string>& _log;
};

TEST(StreamTimersTest, FrameStreamsRunInTheirLoopTiming) {
    Runtime runtime;
    std::vector<std::string> log;
    GameObject::Create("log").AddComponent<PassLog>(log);
    runtime.Step();
    // Drops what the component logged in its first frame, so that the comparison covers exactly
    // one frame in which the component and the streams take part together.
    log.clear();
    // Subscribed first on purpose: it must still log last, because the loop timing decides the
    // order here and not the order of subscribing.
    Subscription late =
        EveryFrame(LoopTiming::LateUpdate).Subscribe([&](int64_t) { log.push_back("late"); });
    // These two use the default timing, which places them after the behaviours' Update and before
    // LateUpdate. Within that slot the order of subscribing holds, so "update" comes before
    // "timer".
    Subscription update = EveryFrame().Subscribe([&](int64_t) { log.push_back("update"); });
    Subscription timer = Timer(0).Subscribe([&] { log.push_back("timer"); });
    runtime.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Update", "update", "timer", "LateUpdate", "late"}));
}

TEST(StreamTimersTest, FixedUpdateStreamRunsAfterEachPhysicsStep) {
    // 1/60 s frames against 0.02 s steps: six frames (0.1 s) hold five steps.
    Runtime runtime;
    std::vector<int64_t> steps;
    std::vector<int64_t> frames;
    // With this timing the delivered number counts physics steps, not frames, so the frame is
    // recorded separately.
    Subscription s = EveryFrame(LoopTiming::FixedUpdate).Subscribe([&](int64_t step) {
        steps.push_back(step);
        frames.push_back(Time::FrameCount());
    });
    runtime.RunFrames(6);
    EXPECT_EQ(steps, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    // Frame 1 reaches 0.0167 s, short of the first 0.02 s step. Frame 2 reaches 0.033 s and runs
    // step 1, and so on up to frame 6, where 0.1 s completes step 5.
    EXPECT_EQ(frames, (std::vector<int64_t>{2, 3, 4, 5, 6}));
}

TEST(StreamTimersTest, DelayReemitsEachValueAfterItsOwnDelay) {
    Runtime runtime;
    Signal<int> source;
    std::vector<std::pair<int, int64_t>> seen;  // (value, frame)
    bool completed = false;
    Subscription s = Delay(source.AsObservable().Take(3), 0.3)
                         .Subscribe([&](int v) { seen.emplace_back(v, Time::FrameCount()); },
                                    [&] { completed = true; });
    // Due 0.3 s later, which is frame 18.
    source.Execute(1);  // before frame 1: time 0
    runtime.RunFrames(5);
    source.Execute(2);  // after frame 5
    // The third value completes Take right here, after frame 5, but 2 and 3 are not due until
    // frame 23, and the completion must not overtake them.
    source.Execute(3);
    // Runs up to frame 22, one short of the frame on which the last two values are due.
    runtime.RunFrames(17);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int64_t>>{{1, 18}}));
    EXPECT_FALSE(completed) << "completion waits for the pending values";
    runtime.RunFrames(10);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int64_t>>{{1, 18}, {2, 23}, {3, 23}}));
    EXPECT_TRUE(completed);
}

TEST(StreamTimersTest, DelayHoldsValuesWhileGameTimeStandsStillAndDropsThemOnDispose) {
    Runtime runtime;
    ObservableValue<int> cell(7);
    std::vector<int> seen;
    // The cell's current 7 arrives on subscribing and is delayed like any later value.
    Subscription s = Delay(cell.AsObservable(), 0.1).Subscribe([&](int v) { seen.push_back(v); });
    Time::SetTimeScale(0.0);
    // A whole second of real frames passes, but at scale 0 the 0.1 s of game time never begins to
    // run down.
    runtime.RunFrames(60);
    EXPECT_TRUE(seen.empty());
    Time::SetTimeScale(1.0);
    // Six frames at normal speed make up the full 0.1 s, so the held 7 comes out now and was not
    // lost while time stood still.
    runtime.RunFrames(6);
    EXPECT_EQ(seen, std::vector<int>{7});

    // Left pending on purpose: it needs 6 frames and gets 2 before the subscription ends. The 30
    // frames that follow would deliver it if disposal had not dropped it.
    cell = 8;
    runtime.RunFrames(2);
    s.Dispose();
    EXPECT_EQ(cell.SubscriberCount(), 0u);
    runtime.RunFrames(30);
    EXPECT_EQ(seen, std::vector<int>{7});
}

TEST(StreamTimersTest, DelayKeepsUpWithAValueEveryFrame) {
    // A steady flow: the pending buffer is reused instead of growing.
    Runtime runtime;
    ObservableValue<int64_t> frame(0);
    std::vector<int64_t> seen;
    Subscription feed = EveryFrame().Subscribe([&](int64_t f) { frame = f; });
    // Skip removes the cell's initial 0, so the first delayed value is that of frame 1. Around 30
    // values are pending at any moment once the flow is steady.
    Subscription s =
        Delay(frame.AsObservable().Skip(1), 0.5).Subscribe([&](int64_t v) { seen.push_back(v); });
    runtime.RunFrames(200);
    // Half a second is 30 frames, so the value of frame n comes out on frame n + 30. By frame 200
    // the values 1 to 170 have arrived, and the loop below checks that none is missing or out of
    // order.
    ASSERT_EQ(seen.size(), 170u);
    for (size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i], static_cast<int64_t>(i) + 1);
    }
}

TEST(StreamTimersTest, WithoutARuntimeTimersReportAnErrorAndNeverFire) {
    // Must exist before the timer is subscribed, since the error is logged during that call.
    LogCapture capture;
    TimerOutcome out;
    Subscription s = RecordTimer(Timer(0.1), out);
    // The failure is reported through the log and an empty Subscription rather than an exception.
    EXPECT_FALSE(s.Held());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST(StreamTimersTest, SubscriptionMayOutliveTheRuntime) {
    // Declared outside the inner block so that both subscriptions, and the source below, are still
    // there after the runtime has been destroyed.
    Subscription every;
    Subscription delayed;
    Signal<int> source;
    {
        Runtime runtime;
        every = EveryFrame().Subscribe([](int64_t) {});
        delayed = Delay(source.AsObservable(), 1.0).Subscribe([](int) {});
        // With a delay of 1 s and a single frame run, this value is still pending when the runtime
        // goes away.
        source.Execute(1);
        runtime.Step();
    }
    every.Dispose();
    // The delayed stream is also subscribed to the source, which outlives the runtime. Disposing
    // must still release that side, as the count of zero shows.
    delayed.Dispose();
    EXPECT_EQ(source.SubscriberCount(), 0u);
}

}  // namespace
