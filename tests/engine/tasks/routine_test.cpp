// Routines run on a behaviour and never outlive its enabled state.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "engine/tasks/waits.h"

namespace {
using namespace Engine;

// Its counters live outside it, so a test can read them after the host is gone.
struct Counters {
    int Ticks = 0;
    int Alive = 0;  // routine frames that exist
};

class Host : public Behaviour {
public:
    explicit Host(Counters& c) : _c(c) {}
    bool DisableSelfOnThirdTick = false;

    Routine Count() {
        ++_c.Alive;
        struct Leave {
            int* A;
            ~Leave() { --*A; }
        } leave{&_c.Alive};
        while (true) {
            co_await NextFrame();
            ++_c.Ticks;  // touches the host: must never run after it is gone
            if (DisableSelfOnThirdTick && _c.Ticks == 3) {
                SetEnabled(false);
                ++_c.Ticks;  // the rest of this step still runs
            }
        }
    }

private:
    Counters& _c;
};

struct RoutineTest : ::testing::Test {
    Runtime runtime;
    Counters c;
    GameObject& object = GameObject::Create("host");
    Host& host = object.AddComponent<Host>(c);
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtStartThenOncePerFrame) {
    RoutineHandle handle = StartRoutine(host, host.Count());
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_EQ(c.Alive, 1);
    EXPECT_EQ(c.Ticks, 0);
    runtime.RunFrames(4);
    EXPECT_EQ(c.Ticks, 4);
}

TEST_F(RoutineTest, EndsWhenTheBehaviourIsDisabled) {
    RoutineHandle handle = StartRoutine(host, host.Count());
    runtime.RunFrames(2);
    host.SetEnabled(false);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(c.Alive, 0);
    host.SetEnabled(true);  // re-enabling does not bring it back
    runtime.RunFrames(3);
    EXPECT_EQ(c.Ticks, 2);
}

TEST_F(RoutineTest, EndsWhenTheObjectIsDeactivatedOrDestroyed) {
    StartRoutine(host, host.Count());
    object.SetActive(false);
    EXPECT_EQ(c.Alive, 0);
    object.SetActive(true);
    StartRoutine(host, host.Count());
    runtime.Step();
    EXPECT_EQ(c.Ticks, 1);
    Object::Destroy(&object);
    runtime.Step();  // the routine still ticks in the frame of the request
    EXPECT_EQ(c.Alive, 0);
    runtime.RunFrames(3);
    EXPECT_EQ(c.Ticks, 2);
}

TEST_F(RoutineTest, DisablingItsOwnBehaviourFinishesTheStepThenEnds) {
    host.DisableSelfOnThirdTick = true;
    StartRoutine(host, host.Count());
    runtime.RunFrames(6);
    EXPECT_EQ(c.Ticks, 4);
    EXPECT_EQ(c.Alive, 0);
}

TEST_F(RoutineTest, StopEndsItAndAnInactiveOwnerCannotStartOne) {
    RoutineHandle handle = StartRoutine(host, host.Count());
    runtime.Step();
    handle.Stop();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(c.Alive, 0);

    LogCapture capture;
    host.SetEnabled(false);
    RoutineHandle refused = StartRoutine(host, host.Count());
    EXPECT_FALSE(refused.IsRunning());
    EXPECT_EQ(c.Alive, 0);
    EXPECT_TRUE(capture.Contains(
        LogLevel::Error, "Routine couldn't be started because 'host' is not active and enabled."));
}

TEST_F(RoutineTest, CanAwaitTasksAndTimedWaits) {
    std::vector<int64_t> frames;
    auto routine = [&]() -> Routine {
        co_await Delay(0.5);
        frames.push_back(Time::FrameCount());
        co_await []() -> Task<> { co_await NextFrame(); }();
        frames.push_back(Time::FrameCount());
    };
    StartRoutine(host, routine());
    runtime.RunFrames(40);
    EXPECT_EQ(frames, (std::vector<int64_t>{30, 31}));
}

}  // namespace
