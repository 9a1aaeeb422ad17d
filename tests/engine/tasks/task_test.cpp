// Tasks and waits on the simulated clock: when they resume, what they return, how they end.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/task.h"
#include "engine/tasks/waits.h"

namespace {
using namespace Engine;

// Counts how many frames still hold one: shows a coroutine frame was really torn down.
struct FrameGuard {
    // Points to a counter outside the coroutine frame, so the count can be read after the frame is
    // gone.
    int* Alive;
    explicit FrameGuard(int* alive) : Alive(alive) { ++*Alive; }
    // A copy would lower the count without having raised it.
    FrameGuard(const FrameGuard&) = delete;
    ~FrameGuard() { --*Alive; }
};

// The parameters are copied into the coroutine frame, but the int64_t they point to is not: it
// must outlive the task.
Task<> WaitThenMark(double seconds, int64_t* resumedAtFrame) {
    co_await Delay(seconds);
    *resumedAtFrame = Time::FrameCount();
}

TEST(Task, StartsEagerlyAndRunsUpToItsFirstWait) {
    Runtime runtime;
    std::string trace;
    // The coroutine reaches its captures through this lambda object, so the lambda must live as
    // long as the task. Declaring it before the task ensures that, as locals are destroyed in
    // reverse order. The other tests with capturing bodies rely on the same order.
    auto body = [&]() -> Task<> {
        trace += "a";
        co_await NextFrame();
        trace += "b";
    };
    Task<> task = body();
    EXPECT_EQ(trace, "a");
    EXPECT_FALSE(task.IsCompleted());
    runtime.Step();
    EXPECT_EQ(trace, "ab");
    EXPECT_TRUE(task.IsCompleted());
}

TEST(Task, GameTimeDelayEndsOnTheFrameWhereAccumulatedTimeFirstReachesIt) {
    // Each frame adds 1/60 s times the scale. 0.31 s is 18.6 frames and so ends on the 19th; 0.3 s
    // at half speed takes 36 frames, and 1 s at double speed takes 30.
    const struct {
        double Seconds;
        double TimeScale;
        int64_t Frames;
    } cases[] = {
        {0.3, 1.0, 18},  // 18 frames of 1/60 s
        {0.31, 1.0, 19}, {1.0 / 60.0, 1.0, 1}, {0.3, 0.5, 36}, {1.0, 2.0, 30},
    };
    for (const auto& c : cases) {
        // A new runtime for each case starts the frame count at 0 again, so the frame of
        // resumption equals the number of frames waited.
        Runtime runtime;
        Time::SetTimeScale(c.TimeScale);
        int64_t resumedAt = -1;
        Task<> task = WaitThenMark(c.Seconds, &resumedAt);
        // The five spare frames let a wait that ends slightly late show its actual frame in the
        // failure, rather than the initial -1.
        runtime.RunFrames(static_cast<int>(c.Frames) + 5);
        EXPECT_EQ(resumedAt, c.Frames) << c.Seconds << " s at scale " << c.TimeScale;
    }
}

TEST(Task, ZeroDelayDoesNotSuspend) {
    Runtime runtime;
    int64_t resumedAt = -1;
    Task<> task = WaitThenMark(0.0, &resumedAt);
    // No step has run yet, so frame 0 shows that the coroutine went straight through the wait.
    EXPECT_EQ(resumedAt, 0);
    EXPECT_TRUE(task.IsCompleted());
}

TEST(Task, NextFrameResumesOncePerFrameInUpdate) {
    Runtime runtime;
    std::vector<int64_t> frames;
    auto body = [&]() -> Task<> {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            frames.push_back(Time::FrameCount());
        }
    };
    Task<> task = body();
    runtime.RunFrames(5);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST(Task, AfterPhysicsStepFollowsEveryStep) {
    Runtime runtime;
    std::vector<int64_t> steps;
    auto body = [&]() -> Task<> {
        // The loop has no exit of its own; the frame is torn down when the task goes out of scope.
        while (true) {
            co_await AfterPhysicsStep();
            // Shows that the wait resumes inside the physics step and not later in the frame's
            // update.
            EXPECT_TRUE(runtime.GetTime().InFixedStep);
            steps.push_back(Time::FixedStepCount());
        }
    };
    Task<> task = body();
    runtime.RunFrames(60);  // one second: 50 steps of 0.02 s
    ASSERT_EQ(steps.size(), 50u);
    EXPECT_EQ(steps.front(), 1);
    EXPECT_EQ(steps.back(), 50);
}

TEST(Task, RealTimeDelayIgnoresTimeScale) {
    Runtime runtime;
    // Game time stands still at scale 0, so the game delay can never end, while 30 frames still
    // add up to 0.5 s of real time.
    Time::SetTimeScale(0.0);
    bool gameDone = false;
    bool realDone = false;
    auto game = [&]() -> Task<> {
        co_await Delay(0.5);
        gameDone = true;
    };
    auto real = [&]() -> Task<> {
        co_await DelayRealtime(0.5);
        realDone = true;
    };
    Task<> a = game();
    Task<> b = real();
    runtime.RunFrames(30);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(gameDone);
}

TEST(Task, WaitUntilChecksAtOnceThenEveryUpdate) {
    Runtime runtime;
    int counter = 0;
    int64_t resumedAt = -1;
    auto body = [&]() -> Task<> {
        co_await WaitUntil([] { return true; });
        EXPECT_EQ(Time::FrameCount(), 0);  // no suspension
        co_await WaitUntil([&] { return counter >= 3; });
        resumedAt = Time::FrameCount();
    };
    Task<> task = body();
    for (int i = 0; i < 6; ++i) {
        // Raised before the step, so the check in frame 3 already sees 3. Raised after it, the
        // wait would end in frame 4.
        ++counter;
        runtime.Step();
    }
    EXPECT_EQ(resumedAt, 3);
}

TEST(Task, ValuesAndFailuresFlowToTheAwaiter) {
    Runtime runtime;
    auto child = [](int v) -> Task<int> {
        co_await NextFrame();
        if (v < 0) {
            throw std::runtime_error("negative");
        }
        co_return v * 2;
    };
    int got = 0;
    std::string failure;
    auto parent = [&]() -> Task<> {
        // Each child takes one frame: the first returns 42 in frame 1, the second throws in frame
        // 2. The exception is rethrown at the co_await, and since the parent catches it there, the
        // parent completes without being faulted.
        got = co_await child(21);
        try {
            co_await child(-1);
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
    };
    Task<> task = parent();
    runtime.RunFrames(3);
    EXPECT_EQ(got, 42);
    EXPECT_EQ(failure, "negative");
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());

    Task<int> ready = FromResult(5);
    EXPECT_TRUE(ready.IsCompleted());
    EXPECT_EQ(ready.Result(), 5);
}

// No step is run, so a single suspension among the thousand awaits would leave the task
// incomplete. The sum of 0 to 999 is 499500.
TEST(Task, ManyCompletedTasksAreAwaitedWithoutSuspending) {
    Runtime runtime;
    auto sum = []() -> Task<long> {
        long total = 0;
        for (int i = 0; i < 1000; ++i) {
            total += co_await FromResult<long>(i);
        }
        co_return total;
    };
    Task<long> task = sum();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 999L * 1000 / 2);
}

TEST(Task, DestroyingAWaitingTaskEndsItsFrameAndItNeverResumes) {
    Runtime runtime;
    int alive = 0;
    bool resumed = false;
    auto body = [&]() -> Task<> {
        // A local of the suspended coroutine: destroying the task must run its destructor even
        // though the body never reaches its end.
        FrameGuard guard(&alive);
        co_await Delay(1.0);
        resumed = true;
    };
    {
        Task<> task = body();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    // Twice the length of the delay, so a wait still registered would have come due and resumed a
    // destroyed frame.
    runtime.RunFrames(120);
    EXPECT_FALSE(resumed);
}

TEST(Task, AwaiterDestroyedFirstIsNotResumedByItsChild) {
    Runtime runtime;
    Task<> child = []() -> Task<> { co_await Delay(0.5); }();
    bool parentResumed = false;
    {
        auto parent = [&]() -> Task<> {
            // Awaits a task owned by the test, so the child outlives its awaiter. It must forget
            // the parent when the parent is destroyed, or its completion would resume a freed
            // frame.
            co_await child;
            parentResumed = true;
        };
        Task<> p = parent();
        runtime.RunFrames(5);
    }
    // The child's delay ends on frame 30, well after the parent went at frame 5.
    runtime.RunFrames(60);
    EXPECT_TRUE(child.IsCompleted());
    EXPECT_FALSE(parentResumed);
}

TEST(Task, TaskReleasedFromInsideItsOwnBodyEndsAtItsNextWait) {
    Runtime runtime;
    int alive = 0;
    int steps = 0;
    Task<> holder;
    auto body = [&]() -> Task<> {
        FrameGuard guard(&alive);
        co_await NextFrame();
        ++steps;
        holder = Task<>();  // the owner lets go while the body runs
        ++steps;            // still runs: the frame cannot vanish under its own feet
        co_await NextFrame();
        ++steps;
    };
    // The body runs to its first wait before this assignment happens, so the holder already owns
    // the task when frame 1 resumes it. That frame brings steps to 2, and the second wait ends the
    // coroutine before the third increment.
    holder = body();
    runtime.RunFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(alive, 0);
}

TEST(Cancellation, CancelResumesTheWaiterAtOnceWithACancellationFailure) {
    Runtime runtime;
    CancellationTokenSource source;
    std::string outcome;
    auto body = [&]() -> Task<> {
        try {
            co_await Delay(10.0, source.Token());
            outcome = "finished";
        } catch (const OperationCanceledError&) {
            outcome = "canceled";
        }
    };
    Task<> task = body();
    runtime.RunFrames(3);
    source.Cancel();
    // No step lies between Cancel and this check, so the waiter must have run its catch block
    // inside the call.
    EXPECT_EQ(outcome, "canceled");
    EXPECT_TRUE(task.IsCompleted());

    // Already cancelled: the wait fails without suspending.
    outcome.clear();
    Task<> again = body();
    EXPECT_EQ(outcome, "canceled");
}

TEST(Cancellation, RealTimeSpanExpiresAtAFrameStartOnTheSimulatedClock) {
    Runtime runtime;
    Time::SetTimeScale(0.0);  // real time goes on regardless
    CancellationTokenSource source;
    source.CancelAfter(30.0);
    int64_t canceledAt = -1;
    auto body = [&]() -> Task<> {
        try {
            co_await NextFrame(source.Token());
            while (true) {
                co_await NextFrame(source.Token());
            }
        } catch (const OperationCanceledError&) {
            canceledAt = Time::FrameCount();
        }
    };
    Task<> task = body();
    // 30 s at 60 frames a second is 1800 frames; the other 100 are spare.
    runtime.RunFrames(1900);
    EXPECT_EQ(canceledAt, 1800);  // 30 s of 1/60 s frames, and no real waiting at all
    EXPECT_TRUE(source.IsCancellationRequested());
}

TEST(Cancellation, OnlyLiveWaitsHearTheCancellation) {
    Runtime runtime;
    CancellationTokenSource source;
    int canceled = 0;
    auto body = [&]() -> Task<> {
        try {
            co_await Delay(5.0, source.Token());
        } catch (const OperationCanceledError&) {
            ++canceled;
        }
    };
    Task<> kept = body();
    {
        Task<> dropped = body();  // its registration goes away with its frame
    }
    // Only the kept task may be counted. A registration left behind by the dropped one would
    // resume a frame that no longer exists.
    source.Cancel();
    EXPECT_EQ(canceled, 1);
    EXPECT_TRUE(kept.IsCompleted());
}

TEST(RunParallel, UnobservedFailureReachesTheHandlerButCancellationDoesNot) {
    Runtime runtime;
    LogCapture capture;
    RunParallel([]() -> Task<> {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }());
    CancellationTokenSource source;
    // The token is a parameter and not a capture: parameters are copied into the coroutine frame,
    // while the temporary lambda and its captures are gone once this statement ends. The counters
    // in the tests below are passed as pointers for the same reason.
    RunParallel([](CancellationToken t) -> Task<> { co_await Delay(1.0, t); }(source.Token()));
    runtime.RunFrames(2);
    source.Cancel();
    // The comparison covers the whole list, so it also fails if the cancelled task logs an error
    // of its own.
    EXPECT_EQ(capture.Messages(LogLevel::Error),
              (std::vector<std::string>{"Unobserved task failure: boom"}));

    std::vector<std::string> seen;
    // The handler refers to a local of this test, so it has to be removed before the test returns.
    SetUnobservedFailureHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            seen.push_back(ex.what());
        }
    });
    RunParallel([]() -> Task<> {
        throw std::logic_error("at once");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself and never be stored in a task.
        co_return;
    }());
    SetUnobservedFailureHandler(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"at once"}));
}

TEST(RunParallel, TaskBoundToAnObjectEndsWhenTheObjectIsDestroyed) {
    Runtime runtime;
    GameObject& owner = GameObject::Create("owner");
    int alive = 0;
    int ticks = 0;
    RunParallel(
        [](int* a, int* t) -> Task<> {
            FrameGuard guard(a);
            while (true) {
                co_await NextFrame();
                ++*t;
            }
        }(&alive, &ticks),
        owner);
    runtime.RunFrames(3);
    EXPECT_EQ(ticks, 3);
    // Destruction is only requested here. The object lives to the end of the next frame, which
    // gives the task a fourth tick after the first three.
    Object::Destroy(&owner);
    runtime.Step();  // ticks once more, then the object goes at the end of the frame
    EXPECT_EQ(alive, 0);
    runtime.RunFrames(5);
    EXPECT_EQ(ticks, 4);
}

TEST(RunParallel, UnownedTasksEndAtShutdown) {
    // Declared outside the runtime's scope because the guard still writes to it while the runtime
    // shuts down.
    int alive = 0;
    {
        Runtime runtime;
        RunParallel([](int* a) -> Task<> {
            FrameGuard guard(a);
            co_await Delay(100.0);
        }(&alive));
        // Two frames are far short of the 100 s delay, so only the end of the runtime can bring
        // the count back to 0.
        runtime.RunFrames(2);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
